/*
 * Drives the hand through an authored animation instead of tweens: the base class calls for a
 * pass, and this restores the hand's alpha, fires the trigger and scales the playback speed.
 */
#include "game/ui/tutorials/EightSlideHandTutorial.h"

#include "engine/core/Log.h"

ENGINE_REGISTER(Pellora::Systems::Tutorial::EightSlideHandTutorial)

namespace Pellora::Systems::Tutorial {

engine::Animation* EightSlideHandTutorial::animation() {
    if (!_animation) _animation = GetComponentInChildren<engine::Animation>(true);
    return _animation.get();
}

void EightSlideHandTutorial::SetDefaults() {
    BaseHandTutorial::SetDefaults();
    if (engine::Animation* a = animation()) a->WriteDefaultValues();
}

void EightSlideHandTutorial::PlayTutorialAnimation(bool) {
    // Killing comes first, so a fade still running cannot overwrite the alpha set next.
    KillTaggedTweens();
    if (handImage) handImage->SetAlpha(1);
    engine::Animation* a = animation();
    if (!a) {
        engine::Log::Errorf("EightSlideHandTutorial '{}' has no Animation on its object or below", gameObject()->name());
        return;
    }
    a->SetTrigger(HAND_TRIGGER);
    // A duration of 2 plays at speed 0.5; zero or less falls back to 1, avoiding a division by
    // zero.
    a->speed = duration > 0 ? 1 / duration : 1;
}

}  // namespace Pellora::Systems::Tutorial
