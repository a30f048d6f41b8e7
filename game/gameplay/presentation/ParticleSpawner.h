#pragma once
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "game/framework/EventManager.h"
#include "game/gameplay/pools/BaseInGamePoolController.h"

namespace Pellora::GamePlay {

// What the three gameplay particle spawners share: pooled effects spawned as children of the
// spawner, never given back (they go with the level content). Each registers its own event
// handlers in place of the pool controller's enable step, so none is listed with the in-game
// pool service.
template <class Self>
class ParticleSpawner : public Systems::InGamePoolSystem::BaseInGamePoolController<engine::ParticleSystem> {
    ENGINE_OBJECT(ParticleSpawner, Systems::InGamePoolSystem::BaseInGamePoolController<engine::ParticleSystem>,
                  "Pellora.GamePlay.ParticleSpawner")
public:
    void OnEnable() override {
        // The effects stay under the spawner: room for a level's worth.
        transform()->ReserveChildren(static_cast<size_t>(transform()->childCount()) + this->kReservedCopies);
        static_cast<Self*>(this)->RegisterHandlers(true);
    }
    void OnDisable() override { static_cast<Self*>(this)->RegisterHandlers(false); }

protected:
    /// A copy of `effect` under the spawner, placed by the template's own local position.
    engine::ParticleSystem* SpawnEffect(const engine::Ref<engine::ParticleSystem>& effect) {
        if (!effect) {
            engine::Log::Warningf("{} on '{}' has no particle template", Type().shortName, gameObject()->name());
            return nullptr;
        }
        return Spawn(effect.get(), transform(), false);
    }
    /// Moves the spawner to the lowest piece of the column (its last child) and spawns there;
    /// nothing while the column is empty.
    engine::ParticleSystem* SpawnAtLowestPiece(const engine::Ref<engine::Transform>& hairStackParent,
                                               const engine::Ref<engine::ParticleSystem>& effect) {
        if (!hairStackParent || hairStackParent->childCount() == 0) return nullptr;
        transform()->SetPosition(hairStackParent->GetChild(hairStackParent->childCount() - 1)->position());
        return SpawnEffect(effect);
    }
    template <class E>
    void Subscribe(bool on, void (Self::*method)(const E&)) {
        Handler<E> h(static_cast<Self*>(this), method);
        if (on) EventManager::RegisterHandler(h);
        else EventManager::UnregisterHandler(h);
    }
};

}  // namespace Pellora::GamePlay
