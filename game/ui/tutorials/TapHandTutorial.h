#pragma once
#include "game/ui/tutorials/BaseHandTutorial.h"

namespace Pellora::Systems::Tutorial {

/// The hand presses and a ring expands from under it, again after each pause.
class TapHandTutorial : public BaseHandTutorial {
    ENGINE_OBJECT(TapHandTutorial, BaseHandTutorial, "Pellora.Systems.Tutorial.TapHandTutorial")
public:
    static constexpr float PRESSED_SCALE = 0.8f;
    static constexpr float RING_FADE_OUT = 0.25f;

    void Describe(engine::FieldVisitor& v) override;

    engine::Ref<engine::RectTransform> tapRectTransform;
    engine::Ref<engine::Image> tapImage;

protected:
    void SetDefaults() override;
    void PlayTutorialAnimation(bool isFirst) override;
};

}  // namespace Pellora::Systems::Tutorial
