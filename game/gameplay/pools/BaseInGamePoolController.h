#pragma once
#include <algorithm>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/pool/ObjectPool.h"
#include "game/framework/Orvo.h"
#include "game/gameplay/pools/GamePlayPoolSystem.h"
#include "game/gameplay/pools/IDespawnablePoolController.h"
#include "game/util/ListExtentions.h"

namespace Pellora::Systems::InGamePoolSystem {

// Spawns copies of templates through the world's object pool and keeps them, in spawn order,
// until they are given back one by one or all at once. While enabled it is registered with the
// in-game pool service, so that a level unload gives back everything; a derived component with
// enable or disable handling of its own replaces that (and registers only if it calls
// Initialize itself).
template <class T>
class BaseInGamePoolController : public engine::Component, public IDespawnablePoolController {
    ENGINE_OBJECT(BaseInGamePoolController, engine::Component, "Pellora.Systems.InGamePoolSystem.BaseInGamePoolController")
public:
    BaseInGamePoolController() = default;

    void OnEnable() override { Initialize(); }
    void OnDisable() override { DeInitialize(); }

    virtual void Initialize() {
        if (auto* service = Orvo::GetSystem<GamePlayPoolSystem>()) service->AddToPool(this);
    }
    /// Never creates the service: it may run while the run is torn down.
    virtual void DeInitialize() {
        if (auto* service = Orvo::FindSystem<GamePlayPoolSystem>()) service->RemoveFromPool(static_cast<engine::Object*>(this));
    }

    /// A pooled copy of `prefab` under `parent`; null (with an error) when the copy is not a T.
    template <class U>
    U* Spawn(const U* prefab, engine::Transform* parent, bool worldPositionStays) {
        return Track(Pool().Spawn(prefab, parent, worldPositionStays));
    }
    /// A pooled copy of `prefab` without a parent, at a world position and rotation.
    template <class U>
    U* Spawn(const U* prefab, const engine::Vector3& position, const engine::Quaternion& rotation) {
        return Track(Pool().Spawn(prefab, position, rotation));
    }
    /// Gives the copy back at once; nothing when this controller did not spawn it.
    virtual void Despawn(T* spawned) {
        auto it = std::find_if(spawnedObjects.begin(), spawnedObjects.end(),
                               [spawned](const engine::Ref<T>& r) { return r.get() == spawned; });
        if (!spawned || it == spawnedObjects.end()) return;
        Pool().Despawn(spawned);
        spawnedObjects.erase(it);
    }
    /// Gives every copy back at once, wherever it was moved meanwhile, and empties the list.
    void DespawnAll() override { ListExtentions::DespawnCachedList(spawnedObjects); }

    const std::vector<engine::Ref<T>>& SpawnedObjects() const { return spawnedObjects; }

protected:
    /// Copies of `prefab` made ahead, so that the next `count` spawns of it make nothing.
    template <class U>
    static void Reserve(const U* prefab, size_t count) {
        if (prefab) Pool().Reserve(prefab->gameObject(), count);
    }
    // Room for a level's worth of copies, so that spawning does not grow the list.
    static constexpr size_t kReservedCopies = 64;
    using SpawnedList = std::vector<engine::Ref<T>>;
    engine::Fresh<SpawnedList, &engine::WithCapacity<SpawnedList, kReservedCopies>> spawnedObjects;

private:
    static engine::ObjectPool& Pool() { return engine::World::Current().template Module<engine::ObjectPool>(); }
    template <class U>
    U* Track(U* copy) {
        if (!copy) return nullptr;
        T* asT = dynamic_cast<T*>(copy);
        if (!asT) {
            engine::Log::Errorf("{}: the spawned '{}' is not a {}; it is given back", Type().fullName,
                                copy->gameObject()->name(), T::StaticType().fullName);
            Pool().Despawn(copy);
            return nullptr;
        }
        spawnedObjects.emplace_back(asT);
        return copy;
    }
};

}  // namespace Pellora::Systems::InGamePoolSystem
