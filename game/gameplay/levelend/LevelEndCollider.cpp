/*
 * Turns the player's contact with the finish into one ReachedLevelEndEvent, which carries the
 * number of hair pieces and the score they earn. Other colliders are ignored without a message,
 * while a player without a HairManager or a missing gameSettings is logged and sends nothing.
 */
#include "game/gameplay/levelend/LevelEndCollider.h"

#include <algorithm>
#include <limits>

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
    // Wide, then saturated: no count and tuning can wrap the score round to a negative one.
    long long score = static_cast<long long>(n) * gameSettings->ScorePerHairStack();
    // 50000 pieces at 50000 points make 2500000000, which is sent as 2147483647; a negative
    // product is sent as 0.
    score = std::clamp<long long>(score, 0, std::numeric_limits<int>::max());
    EventManager::Send(Events::ReachedLevelEndEvent::Create(n, static_cast<int>(score)));
}

}  // namespace Pellora::GamePlay
