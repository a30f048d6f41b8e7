/*
 * Instantiates assets in a routine that reports progress, and releases loaded assets and instances
 * through separate holders. A finished instance is handed to the caller and its handle is then
 * stored, so that the release methods can find it. Each release method ends in RequestUnload,
 * which defers the unloading of unused assets to the end of the frame.
 */
#include "game/flow/assets/AssetLoaderSystem.h"

#include "game/framework/AppSystem.h"

ENGINE_REGISTER(Pellora::Systems::AssetLoading::AssetLoaderSystem)

namespace Pellora::Systems::AssetLoading {

void AssetLoaderSystem::InstantiateAssetAsync(std::string assetReference,
                                              std::function<void(engine::GameObject*)> onCompletedAction,
                                              std::function<void(float)> percentageAction) {
    StartRoutine(InstantiateRoutine(std::move(assetReference), std::move(onCompletedAction), std::move(percentageAction)));
}

engine::Routine AssetLoaderSystem::InstantiateRoutine(std::string assetReference,
                                                      std::function<void(engine::GameObject*)> onCompletedAction,
                                                      std::function<void(float)> percentageAction) {
    engine::InstanceHandle handle = engine::Platform::Of(world()).assets().InstantiateAsync(assetReference);
    // Progress is reported only while the handle is unfinished, so the last value may lie below
    // completion and a handle that is done at once reports none. Callers should rely on the
    // completion callback instead.
    while (!handle.IsDone()) {
        if (percentageAction) percentageAction(handle.PercentComplete());
        co_await engine::Wait::EndOfFrame();
    }
    if (onCompletedAction) onCompletedAction(handle.Result());
    // Instances are kept apart from the loaded assets: releasing all assets leaves them alone.
    if (!sceneNodeOperationHolder) sceneNodeOperationHolder = &AsyncOperationHandleHolder<engine::GameObject>::Instance();
    // The cast relies on the holder being the GameObject one assigned just above; storing another
    // holder type in this member would break it.
    static_cast<AsyncOperationHandleHolder<engine::GameObject>*>(sceneNodeOperationHolder.get())
        ->AddNewOperationHandle(handle);
}

void AssetLoaderSystem::ReleaseAllLoadedAssets() {
    for (const auto& entry : operationHolderDictionary) entry.second->ReleaseAll();
    RequestUnload();
}

void AssetLoaderSystem::ReleaseTargetSceneNode(const engine::GameObject* obj) {
    if (sceneNodeOperationHolder) sceneNodeOperationHolder->ReleaseTargetAsset(obj);
    RequestUnload();
}

void AssetLoaderSystem::ReleaseAllInstantiatedObjects() {
    if (sceneNodeOperationHolder) sceneNodeOperationHolder->ReleaseAll();
    RequestUnload();
}

void AssetLoaderSystem::RequestUnload() {
    // Several releases in one frame share a single unload: the first starts the routine, and later
    // ones return here while it waits.
    if (releaseRoutine.IsRunning()) return;
    releaseRoutine = StartRoutine(UnloadAtEndOfFrame());
}

engine::Routine AssetLoaderSystem::UnloadAtEndOfFrame() {
    // Waiting lets the other releases of this frame finish first, so one unload covers them
    // together.
    co_await engine::Wait::EndOfFrame();
    Orvo::GetSystem<AppSystem>()->UnloadUnusedAssets();
    releaseRoutine = engine::RoutineHandle();
}

}  // namespace Pellora::Systems::AssetLoading
