/*
 * Declares the sweeping hand and its two authored turning points, which the looping animation
 * visits in turn.
 */
#pragma once
#include "game/ui/tutorials/BaseHandTutorial.h"

namespace Pellora::Systems::Tutorial {

/// The hand sweeps right and left until stopped.
class SwipeHandTutorial : public BaseHandTutorial {
    ENGINE_OBJECT(SwipeHandTutorial, BaseHandTutorial, "Pellora.Systems.Tutorial.SwipeHandTutorial")
public:
    void Describe(engine::FieldVisitor& v) override;

    // Anchored positions, not offsets from the hand's current place; the defaults give a sweep 360
    // units wide.
    engine::Vector2 rightTo{200, 0};
    engine::Vector2 leftTo{-160, 0};

protected:
    void OnPreAppear() override;
    void SetDefaults() override;
    void PlayTutorialAnimation(bool isFirst) override;
};

}  // namespace Pellora::Systems::Tutorial
