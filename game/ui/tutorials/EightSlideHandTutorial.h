#pragma once
#include "engine/core/Fresh.h"
#include "engine/render/Animation.h"
#include "game/ui/tutorials/BaseHandTutorial.h"

namespace Pellora::Systems::Tutorial {

/// The hand follows an authored animation (triggered by "Hand"), one pass per `duration`.
class EightSlideHandTutorial : public BaseHandTutorial {
    ENGINE_OBJECT(EightSlideHandTutorial, BaseHandTutorial, "Pellora.Systems.Tutorial.EightSlideHandTutorial")
public:
    static constexpr const char* HAND_TRIGGER = "Hand";

    EightSlideHandTutorial() = default;

protected:
    void SetDefaults() override;
    void PlayTutorialAnimation(bool isFirst) override;

private:
    /// The first animation on the object or below it, found once.
    engine::Animation* animation();

    engine::Fresh<engine::Ref<engine::Animation>> _animation;
};

}  // namespace Pellora::Systems::Tutorial
