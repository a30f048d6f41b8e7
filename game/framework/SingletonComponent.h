#pragma once
#include <mutex>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/util/StringExtentions.h"

namespace Pellora {

/// A component with one live instance per T, made on first use of Instance when none exists.
/// It also tells whether the run is shutting down: the shut-down belongs to the world that quit or
/// lost the instance, so a world made later in the process (a tool's play world, the next test)
/// starts with its run going on.
template <class T>
class SingletonComponent : public engine::Component {
    ENGINE_OBJECT(SingletonComponent, engine::Component, "Pellora.SingletonComponent")
public:
    SingletonComponent() = default;
    SingletonComponent(const SingletonComponent& o) : engine::Component(o) {}

    static bool IsInitialized() { return isInitialized; }
    /// The instance exists (not destroyed) and shut-down has not begun.
    static bool HasInstance() { return instance && !IsShuttingDown(instance->world()); }
    /// Null (with a warning) once shut-down has begun.
    static T* Instance() {
        if (engine::World::HasCurrent() && IsShuttingDown(engine::World::Current())) {
            engine::Log::Warningf("Singleton Instance '{}' already destroyed. Returning null.", T::StaticType().fullName);
            return nullptr;
        }
        std::lock_guard<std::recursive_mutex> lock(lockObject);
        if (!instance) {
            CreateInstance();
        } else if (!isInitialized) {
            isInitialized = true;
            instance->Initialize();
        }
        return instance.get();
    }

    void Awake() final {
        if (!instance) {
            instance = static_cast<T*>(this);
        } else if (instance.get() != this) {
            engine::Log::Errorf("Another instance of '{}' already exists! Destroying self...", T::StaticType().fullName);
            // Deferred: the engine cannot free a component from inside its own creation call. The
            // component is marked destroyed at once, so no lookup finds it any more.
            world().Destroy(this);
            return;
        }
        if (!isInitialized) {
            isInitialized = true;
            instance->Initialize();
        }
    }
    void OnDestroy() override {
        // A duplicate that destroyed itself is not the instance and must not end the run.
        if (instance.get() != this) return;
        BeginShutDown(world());
        isInitialized = false;
        DeInitialize();
    }
    void OnApplicationQuit() override {
        BeginShutDown(world());
        isInitialized = false;
    }
    virtual void Initialize() {}
    virtual void DeInitialize() {}

    /// Tests only: back to the state before first use.
    static void ResetForTests() {
        isInitialized = false;
        if (engine::World::HasCurrent())
            if (auto* flag = engine::World::Current().FindModule<ShutDown>()) flag->begun = false;
        instance = nullptr;
    }

protected:
    // Lives and dies with its world.
    struct ShutDown : engine::WorldModule {
        explicit ShutDown(engine::World&) {}
        bool begun = false;
    };
    static bool IsShuttingDown(const engine::World& world) {
        const ShutDown* flag = world.FindModule<ShutDown>();
        return flag && flag->begun;
    }
    static void BeginShutDown(engine::World& world) { world.Module<ShutDown>().begun = true; }

private:
    static void CreateInstance() {
        engine::World& world = engine::World::Current();
        if (T* found = world.FindObjectOfType<T>()) {
            instance = found;
        } else {
            engine::GameObject* go = world.CreateGameObject(StringExtentions::GetLastType(T::StaticType().fullName));
            T* made = go->AddComponent<T>();
            instance = made;
            world.DontDestroyOnLoad(go);
        }
        // Adding the component ran its creation hook, which may have initialised it already.
        if (!isInitialized) {
            isInitialized = true;
            instance->Initialize();
        }
    }

    static inline bool isInitialized = false;
    static inline std::recursive_mutex lockObject;
    static inline engine::Ref<T> instance;
};

}  // namespace Pellora
