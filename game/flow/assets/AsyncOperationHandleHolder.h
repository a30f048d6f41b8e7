#pragma once
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/AssetHandle.h"
#include "engine/platform/Platform.h"

namespace Pellora::Systems::AssetLoading {

/// The part of a holder that does not depend on its asset type.
class IAsyncOperationHandleHolder {
public:
    virtual ~IAsyncOperationHandleHolder() = default;
    virtual void ReleaseAll() = 0;
};

template <class T>
class IReleaseableAsyncOperationHandleHolder : public IAsyncOperationHandleHolder {
public:
    void ReleaseAll() override = 0;
    virtual void ReleaseTargetAsset(const T* asset) = 0;
};

/// The loader's handle of a T and the object it resulted in: data assets load, scene objects
/// (templates) instantiate.
template <class T>
struct OperationHandleOf {
    using Handle = engine::AssetHandle<T>;
    using Result = std::shared_ptr<T>;
    static const T* ResultOf(const Handle& h) { return h.Result().get(); }
};
template <>
struct OperationHandleOf<engine::GameObject> {
    using Handle = engine::InstanceHandle;
    using Result = engine::GameObject*;
    static const engine::GameObject* ResultOf(const Handle& h) { return h.Result(); }
};

// Every loader operation that completed for one type, in order of completion, so that its
// assets can be released one by one or all at once. One holder per type and world (the current
// one, for the static calls), made on first use and kept for the whole run.
template <class T>
class AsyncOperationHandleHolder : public IReleaseableAsyncOperationHandleHolder<T> {
public:
    using Handle = typename OperationHandleOf<T>::Handle;

    static AsyncOperationHandleHolder& Instance() {
        std::unique_ptr<AsyncOperationHandleHolder>& held = engine::World::Current().State<Held>().holder;
        if (!held) held.reset(new AsyncOperationHandleHolder());
        return *held;
    }
    static bool HasInstance() {
        const Held* held = engine::World::HasCurrent() ? engine::World::Current().FindState<Held>() : nullptr;
        return held && held->holder;
    }

    void AddNewOperationHandle(const Handle& handle) { allAsyncOperationHandleList.push_back(handle); }
    const std::vector<Handle>& Handles() const { return allAsyncOperationHandleList; }

    /// Releases every handle still valid, in order, and forgets them all.
    void ReleaseAll() override {
        engine::AssetLoader& loader = Loader();
        for (const Handle& handle : allAsyncOperationHandleList)
            if (handle.IsValid()) loader.Release(handle);
        allAsyncOperationHandleList.clear();
    }
    /// Releases and forgets the first handle whose result is `asset`; nothing when none is.
    void ReleaseTargetAsset(const T* asset) override {
        if (!asset) return;
        for (size_t i = 0; i < allAsyncOperationHandleList.size(); ++i) {
            if (OperationHandleOf<T>::ResultOf(allAsyncOperationHandleList[i]) != asset) continue;
            Loader().Release(allAsyncOperationHandleList[i]);
            allAsyncOperationHandleList.erase(allAsyncOperationHandleList.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }

protected:
    AsyncOperationHandleHolder() = default;
    static engine::AssetLoader& Loader() { return engine::Platform::Current().assets(); }

    std::vector<Handle> allAsyncOperationHandleList;

private:
    struct Held {
        std::unique_ptr<AsyncOperationHandleHolder> holder;
    };
};

// Instantiated scene objects released through the loader's instance release; the handles stay
// listed. Handles already released are skipped rather than released twice.
class AsyncOperationSceneNodeHandleHolder : public AsyncOperationHandleHolder<engine::GameObject> {
public:
    AsyncOperationSceneNodeHandleHolder() = default;

    void ReleaseAll() override {
        engine::AssetLoader& loader = Loader();
        for (const Handle& handle : allAsyncOperationHandleList)
            if (handle.IsValid()) loader.ReleaseInstance(handle);
    }
    void ReleaseTargetAsset(const engine::GameObject* instance) override {
        if (!instance) return;
        engine::AssetLoader& loader = Loader();
        for (const Handle& handle : allAsyncOperationHandleList)
            if (handle.Result() == instance) loader.ReleaseInstance(handle);
    }
};

}  // namespace Pellora::Systems::AssetLoading
