#pragma once
#include <cstddef>
#include <new>
#include <type_traits>

#include "engine/core/BlockCache.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class World;
class RoutineScheduler;

/// A behaviour attached to a GameObject. Lifecycle overrides must be public: the engine finds out
/// at compile time which per-frame calls a type has.
class Component : public Object {
    ENGINE_OBJECT(Component, Object, "engine.Component")
public:
    Component() = default;
    /// A copy belongs to no object yet; the engine attaches it.
    Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override;

    // Components come and go with their objects by the thousand: the memory of every type is
    // recycled by size (see BlockCache.h). Over-aligned types and placement go the usual way.
    static void* operator new(std::size_t size) { return detail::TakeBlock(size); }
    static void operator delete(void* p, std::size_t size) noexcept { detail::GiveBlock(p, size); }
    static void* operator new(std::size_t size, std::align_val_t a) { return ::operator new(size, a); }
    static void operator delete(void* p, std::size_t size, std::align_val_t a) noexcept {
        ::operator delete(p, size, a);
    }
    static void* operator new(std::size_t, void* at) noexcept { return at; }
    static void operator delete(void*, void*) noexcept {}

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    World& world() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy (and created).
    bool isActiveAndEnabled() const { return live_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Lifecycle, in the engine's order.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    /// Runs on this component's scheduler until done, or until this object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

private:
    friend class GameObject;
    friend class World;
    friend class RoutineScheduler;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    unsigned callMask_ = 0;
    int updateIndex_ = -1;
    int lateUpdateIndex_ = -1;
    int startIndex_ = -1;
    int routineHead_ = -1;
};

namespace detail {
template <class T>
unsigned ComputeCallMask() {
    unsigned m = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) m |= kCallsUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) m |= kCallsLateUpdate;
    return m;
}
}  // namespace detail

}  // namespace engine
