#pragma once
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Error.h"
#include "engine/core/Fresh.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/routine/Routine.h"
#include "game/flow/assets/AsyncOperationHandleHolder.h"
#include "game/framework/BaseSystem.h"

namespace Pellora::Systems::AssetLoading {

// The game's front end to the platform's asset loader: loads data assets and instantiates
// templates by content path, polls them once per frame at its end, hands the result to a
// callback and keeps every completed operation so that its asset can be released later. Every
// release asks for one unload of unused assets at the end of the frame, however many come.
//
// The polling routines belong to this service's object: deactivating or destroying it stops
// them, and their callbacks are not called again.
class AssetLoaderSystem : public BaseSystem<AssetLoaderSystem> {
    ENGINE_OBJECT(AssetLoaderSystem, BaseSystem<AssetLoaderSystem>, "Pellora.Systems.AssetLoading.AssetLoaderSystem")
public:
    AssetLoaderSystem() = default;

    /// Starts the load and returns at once. The completion gets null for a failed load.
    template <class T>
    void LoadAssetAsync(std::string assetReference, std::function<void(std::shared_ptr<T>)> onCompletedAction = {},
                        std::function<void(float)> percentageAction = {}) {
        StartRoutine(LoadRoutine<T>(std::move(assetReference), std::move(onCompletedAction), std::move(percentageAction)));
    }
    /// Starts the instantiation (a root object with no parent) and returns at once.
    void InstantiateAssetAsync(std::string assetReference,
                               std::function<void(engine::GameObject*)> onCompletedAction = {},
                               std::function<void(float)> percentageAction = {});

    template <class T>
    void ReleaseLoadedTargetAsset(const T* asset) {
        auto* holder = FindHolder<T>();
        if (!holder) return;
        holder->ReleaseTargetAsset(asset);
        RequestUnload();
    }
    void ReleaseAllLoadedAssets();
    void ReleaseTargetSceneNode(const engine::GameObject* obj);
    void ReleaseAllInstantiatedObjects();

    /// Raises engine::Error when the type already has a holder.
    template <class T>
    void AddNewHolder(const engine::TypeInfo& type, IReleaseableAsyncOperationHandleHolder<T>* holder) {
        if (holderIndex.count(&type))
            throw engine::Error(fmt::format("AssetLoaderSystem: a holder of '{}' is already added", type.fullName));
        holderIndex.emplace(&type, operationHolderDictionary.size());
        operationHolderDictionary.push_back({&type, holder});
    }
    template <class T>
    IReleaseableAsyncOperationHandleHolder<T>* FindHolder() const {
        auto it = holderIndex.find(&T::StaticType());
        if (it == holderIndex.end()) return nullptr;
        return static_cast<IReleaseableAsyncOperationHandleHolder<T>*>(operationHolderDictionary[it->second].second);
    }
    IReleaseableAsyncOperationHandleHolder<engine::GameObject>* SceneNodeOperationHolder() const {
        return sceneNodeOperationHolder;
    }
    bool IsUnloadPending() const { return releaseRoutine.IsRunning(); }

private:
    template <class T>
    engine::Routine LoadRoutine(std::string assetReference, std::function<void(std::shared_ptr<T>)> onCompletedAction,
                                std::function<void(float)> percentageAction);
    engine::Routine InstantiateRoutine(std::string assetReference,
                                       std::function<void(engine::GameObject*)> onCompletedAction,
                                       std::function<void(float)> percentageAction);
    void RequestUnload();
    engine::Routine UnloadAtEndOfFrame();

    // In the order the holders were added; the index finds a type's entry.
    engine::Fresh<std::vector<std::pair<const engine::TypeInfo*, IAsyncOperationHandleHolder*>>>
        operationHolderDictionary;
    engine::Fresh<std::unordered_map<const engine::TypeInfo*, size_t>> holderIndex;
    engine::Fresh<IReleaseableAsyncOperationHandleHolder<engine::GameObject>*> sceneNodeOperationHolder;
    engine::Fresh<engine::RoutineHandle> releaseRoutine;
};

template <class T>
engine::Routine AssetLoaderSystem::LoadRoutine(std::string assetReference,
                                               std::function<void(std::shared_ptr<T>)> onCompletedAction,
                                               std::function<void(float)> percentageAction) {
    engine::AssetHandle<T> handle = engine::Platform::Of(world()).assets().template LoadAssetAsync<T>(assetReference);
    while (!handle.IsDone()) {
        if (percentageAction) percentageAction(handle.PercentComplete());
        co_await engine::Wait::EndOfFrame();
    }
    // The completion runs before the handle is recorded.
    if (onCompletedAction) onCompletedAction(handle.Result());
    auto* holder = FindHolder<T>();
    if (!holder) {
        holder = &AsyncOperationHandleHolder<T>::Instance();
        AddNewHolder<T>(T::StaticType(), holder);
    }
    static_cast<AsyncOperationHandleHolder<T>*>(holder)->AddNewOperationHandle(handle);
}

}  // namespace Pellora::Systems::AssetLoading
