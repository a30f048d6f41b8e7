#pragma once
#include "engine/render/Animation.h"
#include "game/ui/tutorials/BaseHandTutorial.h"

namespace Pellora::Systems::Tutorial {

/// The hand follows an authored animation (triggered by "Hand"), one pass per `duration`.
class EightSlideHandTutorial : public BaseHandTutorial {
    ENGINE_OBJECT(EightSlideHandTutorial, BaseHandTutorial, "Pellora.Systems.Tutorial.EightSlideHandTutorial")
public:
    static constexpr const char* HAND_TRIGGER = "Hand";

    EightSlideHandTutorial() = default;
    EightSlideHandTutorial(const EightSlideHandTutorial& o) : BaseHandTutorial(o) {}

protected:
    void SetDefaults() override;
    void PlayTutorialAnimation(bool isFirst) override;

private:
    /// The first animation on the object or below it, found once.
    engine::Animation* animation();

    engine::Ref<engine::Animation> _animation;
};

}  // namespace Pellora::Systems::Tutorial
