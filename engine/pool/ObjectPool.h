#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/pool/ValueFields.h"

namespace engine {

class IPoolable;

// Copies of templates handed out and taken back instead of being made and destroyed; one per
// world (`world.Module<ObjectPool>()`).
//
// A copy is made with World::Instantiate the first time and reused after it was despawned; a
// reused copy is placed exactly as a new copy would be (its root transform takes the template's
// declared values again). Despawned copies wait, inactive, under a hidden root in the persistent
// scene, so unloading a scene does not take them; a spawned copy destroyed with its parent (or on
// its own) is dropped and never handed out again. Every lookup is by object identity: spawning
// and despawning allocate nothing once the pool holds enough copies.
class ObjectPool final : public WorldModule {
public:
    static constexpr ModuleOrder kModuleOrder = ModuleOrder::Pool;
    explicit ObjectPool(World& world);

    /// A copy of `prefab` under `parent` (none: a root of the active scene), keeping the
    /// template's world pose or its local one. Null (and an error logged) without a template.
    GameObject* Spawn(const GameObject* prefab, Transform* parent = nullptr, bool worldPositionStays = false);
    /// A copy of `prefab` as a root of the active scene, at a world position and rotation.
    GameObject* Spawn(const GameObject* prefab, const Vector3& position, const Quaternion& rotation);
    /// The same from a component of the template; returns the copy's matching component.
    template <class T>
    T* Spawn(const T* prefab, Transform* parent = nullptr, bool worldPositionStays = false) {
        if (!prefab) return static_cast<T*>(Missing());
        return static_cast<T*>(Matching(*prefab, Spawn(prefab->gameObject(), parent, worldPositionStays)));
    }
    template <class T>
    T* Spawn(const T* prefab, const Vector3& position, const Quaternion& rotation) {
        if (!prefab) return static_cast<T*>(Missing());
        return static_cast<T*>(Matching(*prefab, Spawn(prefab->gameObject(), position, rotation)));
    }

    /// Makes copies of `prefab` until at least `idle` wait for a spawn, so that those spawns make
    /// nothing (a level's load fills what its frames will take). The copies wait inactive, without
    /// creation calls until their first spawn, and are handed out in the order they were made, as
    /// new copies would have been.
    void Reserve(const GameObject* prefab, size_t idle);

    /// Deactivates a spawned copy and keeps it for reuse, after `delay` seconds of game time.
    /// An object the pool did not spawn is left alone, with a warning.
    void Despawn(GameObject* object, float delay = 0);
    void Despawn(Component* component, float delay = 0);
    /// Despawns at once every spawned copy of one template.
    void DespawnAll(const GameObject* prefab);
    /// Despawns at once every spawned copy.
    void DespawnAll();

    bool IsSpawned(const GameObject* object) const;
    bool IsSpawned(const Component* component) const;
    /// Copies of a template the pool holds, spawned or waiting.
    size_t CopyCount(const GameObject* prefab) const;
    size_t IdleCount(const GameObject* prefab) const;
    /// Templates the pool keeps books for, including gone ones whose copies still live.
    size_t poolCount() const;

    void Poll(World& world) override;
    void OnObjectDestroyed(World& world, GameObject& object) override;

private:
    struct Copy {
        Ref<GameObject> object;
        uint64_t key = 0;
        uint32_t pool = 0;
        uint32_t ticket = 0;  // changes on every spawn, despawn and delay request
        bool used = false;
        bool spawned = false;
    };
    struct Pool {
        Ref<GameObject> prefab;
        uint64_t key = 0;
        std::vector<uint32_t> idle;
        size_t copies = 0;
        bool prefabGone = false;
    };
    struct Timer {
        uint32_t copy;
        uint32_t ticket;
        double at;
    };
    using Listeners = std::vector<std::pair<Ref<Component>, IPoolable*>>;

    GameObject* SpawnImpl(const GameObject* prefab, Transform* parent, bool worldPositionStays,
                          const Vector3* position, const Quaternion* rotation);
    uint32_t PoolOf(const GameObject& prefab);
    int TakeIdle(uint32_t pool);
    uint32_t Track(GameObject& copy, uint32_t pool);
    void Place(GameObject& copy, const GameObject& prefab, Transform* parent, bool worldPositionStays,
               const Vector3* position, const Quaternion* rotation);
    void MoveToActiveSceneRoot(GameObject& copy);
    void DespawnNow(uint32_t copy);
    void Drop(uint32_t copy);
    void Notify(GameObject& root, bool spawned);
    void Collect(GameObject& go, Listeners& out);
    Transform* Root();
    static Component* Matching(const Component& prefab, GameObject* copy);
    static Component* Missing();

    World& world_;
    std::vector<Copy> copies_;
    std::vector<uint32_t> freeCopies_;
    // Copy index by the object's instance id (kNoCopy: none); a hit still compares the key, as a
    // later object may hold the same id.
    static constexpr uint32_t kNoCopy = UINT32_MAX;
    static constexpr size_t kReservedIdle = 32;
    std::vector<uint32_t> copyByInstance_;
    int FindCopy(const GameObject& go) const;
    int FindPool(uint64_t prefabKey) const;
    std::vector<Pool> pools_;
    std::vector<Timer> timers_;
    Ref<GameObject> root_;
    uint32_t nextTicket_ = 1;
    std::vector<Listeners> listeners_;  // one per nesting level of notifications
    size_t listenerDepth_ = 0;
    std::vector<ValueFieldSlot> fieldScratch_;
};

}  // namespace engine
