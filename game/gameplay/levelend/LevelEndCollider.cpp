#include "game/gameplay/levelend/LevelEndCollider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/framework/EventManager.h"
#include "game/framework/events/GamePlayEvents.h"
#include "game/gameplay/TagManager.h"
#include "game/gameplay/hair/HairManager.h"

ENGINE_REGISTER(Pellora::GamePlay::LevelEndCollider)

namespace Pellora::GamePlay {

void LevelEndCollider::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("gameSettings", gameSettings);
}

void LevelEndCollider::OnTriggerEnter(engine::Collider* other) {
    if (!other || !other->CompareTag(TagManager::PlayerTag)) return;
    auto* hair = other->GetComponentInChildren<HairManager>();
    if (!hair) {
        engine::Log::Errorf("LevelEndCollider on '{}': the player collider '{}' has no HairManager on it or below it; "
                            "the level cannot end",
                            gameObject()->name(), other->gameObject()->name());
        return;
    }
    if (!gameSettings) {
        engine::Log::Errorf("LevelEndCollider on '{}' has no gameSettings; the level cannot end", gameObject()->name());
        return;
    }
    int n = hair->HairAmount();
    EventManager::Send(Events::ReachedLevelEndEvent::Create(n, n * gameSettings->ScorePerHairStack()));
}

}  // namespace Pellora::GamePlay
