#pragma once
#include <mutex>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/util/StringExtentions.h"

namespace Pellora {

/// A component with one live instance per T and world, made on first use of Instance when none
/// exists. It also tells whether the run is shutting down. The instance, its initialised flag and
/// the shut-down belong to the world (the current one, for the static calls), so a world made
/// beside or after another (a tool's play world, the next test) starts with its run going on.
template <class T>
class SingletonComponent : public engine::Component {
    ENGINE_OBJECT(SingletonComponent, engine::Component, "Pellora.SingletonComponent")
public:
    SingletonComponent() = default;

    static bool IsInitialized() {
        State* s = FindState();
        return s && s->isInitialized;
    }
    /// The instance exists (not destroyed) and shut-down has not begun.
    static bool HasInstance() {
        State* s = FindState();
        return s && s->instance && !IsShuttingDown(s->instance->world());
    }
    /// Null (with a warning) once shut-down has begun.
    static T* Instance() {
        if (engine::World::HasCurrent() && IsShuttingDown(engine::World::Current())) {
            engine::Log::Warningf("Singleton Instance '{}' already destroyed. Returning null.", T::StaticType().fullName);
            return nullptr;
        }
        State& s = engine::World::Current().template State<State>();
        std::lock_guard<std::recursive_mutex> lock(s.lockObject);
        if (!s.instance) {
            CreateInstance(s);
        } else if (!s.isInitialized) {
            s.isInitialized = true;
            s.instance->Initialize();
        }
        return s.instance.get();
    }

    void Awake() final {
        State& s = world().template State<State>();
        if (!s.instance) {
            s.instance = static_cast<T*>(this);
        } else if (s.instance.get() != this) {
            engine::Log::Errorf("Another instance of '{}' already exists! Destroying self...", T::StaticType().fullName);
            // Deferred: the engine cannot free a component from inside its own creation call. The
            // component is marked destroyed at once, so no lookup finds it any more.
            world().Destroy(this);
            return;
        }
        if (!s.isInitialized) {
            s.isInitialized = true;
            s.instance->Initialize();
        }
    }
    void OnDestroy() override {
        // A duplicate that destroyed itself is not the instance and must not end the run.
        State& s = world().template State<State>();
        if (s.instance.get() != this) return;
        BeginShutDown(world());
        s.isInitialized = false;
        DeInitialize();
    }
    void OnApplicationQuit() override {
        BeginShutDown(world());
        world().template State<State>().isInitialized = false;
    }
    virtual void Initialize() {}
    virtual void DeInitialize() {}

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
    struct State {
        bool isInitialized = false;
        std::recursive_mutex lockObject;
        engine::Ref<T> instance;
    };
    static State* FindState() {
        return engine::World::HasCurrent() ? engine::World::Current().template FindState<State>() : nullptr;
    }
    static void CreateInstance(State& s) {
        engine::World& world = engine::World::Current();
        if (T* found = world.FindObjectOfType<T>()) {
            s.instance = found;
        } else {
            engine::GameObject* go = world.CreateGameObject(StringExtentions::GetLastType(T::StaticType().fullName));
            T* made = go->AddComponent<T>();
            s.instance = made;
            world.DontDestroyOnLoad(go);
        }
        // Adding the component ran its creation hook, which may have initialised it already.
        if (!s.isInitialized) {
            s.isInitialized = true;
            s.instance->Initialize();
        }
    }
};

}  // namespace Pellora
