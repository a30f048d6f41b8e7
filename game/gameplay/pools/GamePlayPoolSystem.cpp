/*
 * Keeps a list of pool controllers keyed by exact runtime type and passes one DespawnAll call on
 * to each live one. Each entry pairs a Ref, which tells whether the controller still exists, with
 * the raw interface pointer used for the call, so the Ref must be tested before the pointer is
 * used.
 */
#include "game/gameplay/pools/GamePlayPoolSystem.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace Pellora::Systems::InGamePoolSystem {

ENGINE_REGISTER(GamePlayPoolSystem)

namespace {
// The interface does not derive from engine::Object, so this is a cross cast; a null pointer stays
// null.
engine::Object* AsObject(IDespawnablePoolController* c) { return dynamic_cast<engine::Object*>(c); }
}  // namespace

void GamePlayPoolSystem::AddToPool(IDespawnablePoolController* poolManagerInstance) {
    engine::Object* object = AsObject(poolManagerInstance);
    if (!object) {
        engine::Log::Warning("GamePlayPoolSystem.AddToPool: no pool controller given");
        return;
    }
    // Find skips dead entries anyway; dropping them here keeps the list from growing across
    // levels.
    std::erase_if(poolSystemDictionary, [](const Entry& e) { return !e.object; });
    if (Find(object->Type())) return;
    poolSystemDictionary.push_back({&object->Type(), engine::Ref<engine::Object>(object), poolManagerInstance});
}

void GamePlayPoolSystem::RemoveFromPool(engine::Object* poolManagerInstance) {
    if (!poolManagerInstance) return;
    const engine::TypeInfo* type = &poolManagerInstance->Type();
    std::erase_if(poolSystemDictionary, [type](const Entry& e) { return e.type == type || !e.object; });
}

void GamePlayPoolSystem::RemoveFromPool(IDespawnablePoolController* poolManagerInstance) {
    RemoveFromPool(AsObject(poolManagerInstance));
}

IDespawnablePoolController* GamePlayPoolSystem::Find(const engine::TypeInfo& type) const {
    for (const Entry& e : poolSystemDictionary)
        if (e.type == &type && e.object) return e.controller;
    return nullptr;
}

void GamePlayPoolSystem::DespawnAll() {
    // A copy: a controller's despawn may disable others, which unregister meanwhile.
    std::vector<Entry> entries = poolSystemDictionary;
    // The Ref is tested just before each call, since an earlier despawn may have destroyed a later
    // controller.
    for (const Entry& e : entries)
        if (e.object) e.controller->DespawnAll();
}

size_t GamePlayPoolSystem::Count() const {
    return static_cast<size_t>(
        std::count_if(poolSystemDictionary.begin(), poolSystemDictionary.end(), [](const Entry& e) { return bool(e.object); }));
}

}  // namespace Pellora::Systems::InGamePoolSystem
