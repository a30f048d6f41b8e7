#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/TypeInfo.h"
#include "game/framework/BaseSystem.h"
#include "game/gameplay/pools/IDespawnablePoolController.h"

namespace Pellora::Systems::InGamePoolSystem {

// The pool controllers that registered, at most one per exact runtime type, so that a level
// unload can give back everything pooled at once. Entries are kept in registration order, which
// is the order DespawnAll walks; a controller destroyed without unregistering reads as absent.
class GamePlayPoolSystem : public BaseSystem<GamePlayPoolSystem> {
    ENGINE_OBJECT(GamePlayPoolSystem, BaseSystem<GamePlayPoolSystem>, "Pellora.Systems.InGamePoolSystem.GamePlayPoolSystem")
public:
    GamePlayPoolSystem() = default;

    /// Nothing when a controller of the same runtime type is registered already.
    void AddToPool(IDespawnablePoolController* poolManagerInstance);
    /// Removes the entry of the instance's runtime type, whichever instance it holds.
    void RemoveFromPool(engine::Object* poolManagerInstance);
    void RemoveFromPool(IDespawnablePoolController* poolManagerInstance);
    /// The controller registered under exactly T, or null.
    template <class T>
    T* GetPoolManager() const {
        IDespawnablePoolController* c = Find(T::StaticType());
        return c ? dynamic_cast<T*>(c) : nullptr;
    }
    /// DespawnAll on every registered controller, in registration order.
    void DespawnAll();
    size_t Count() const;

private:
    struct Entry {
        const engine::TypeInfo* type;
        engine::Ref<engine::Object> object;
        IDespawnablePoolController* controller;
    };
    IDespawnablePoolController* Find(const engine::TypeInfo& type) const;
    engine::Fresh<std::vector<Entry>> poolSystemDictionary;
};

}  // namespace Pellora::Systems::InGamePoolSystem
