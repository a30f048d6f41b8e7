#pragma once
#include <mutex>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/util/StringExtentions.h"

namespace Pellora {

/// A component with one live instance per T, made on first use of Instance when none exists.
/// Its statics also tell whether the run is shutting down.
template <class T>
class SingletonComponent : public engine::Component {
    ENGINE_OBJECT(SingletonComponent, engine::Component, "Pellora.SingletonComponent")
public:
    SingletonComponent() = default;
    SingletonComponent(const SingletonComponent& o) : engine::Component(o) {}

    static bool IsInitialized() { return isInitialized; }
    /// The instance exists (not destroyed) and shut-down has not begun.
    static bool HasInstance() { return static_cast<bool>(instance) && !isShuttingDown; }
    /// Null (with a warning) once shut-down has begun.
    static T* Instance() {
        if (isShuttingDown) {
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
        isShuttingDown = true;
        isInitialized = false;
        DeInitialize();
    }
    void OnApplicationQuit() override {
        isShuttingDown = true;
        isInitialized = false;
    }
    virtual void Initialize() {}
    virtual void DeInitialize() {}

    /// Tests only: back to the state before first use.
    static void ResetForTests() {
        isInitialized = false;
        isShuttingDown = false;
        instance = nullptr;
    }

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
    static inline bool isShuttingDown = false;
    static inline std::recursive_mutex lockObject;
    static inline engine::Ref<T> instance;
};

}  // namespace Pellora
