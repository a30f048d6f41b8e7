#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/routine/Routine.h"
#include "engine/ui/CanvasGroup.h"

namespace Pellora::Systems::Windows::MainUIWindows {

/// Holds a window's contents back for a beat each time they are shown, then fades them in: a
/// result reads as one (the fail is seen before its window). Until shown the contents take no
/// taps. Needs a canvas group on its own object.
class DelayedReveal : public engine::Component {
    ENGINE_OBJECT(DelayedReveal, engine::Component, "Pellora.Systems.Windows.MainUIWindows.DelayedReveal")
public:
    DelayedReveal() = default;
    void Describe(engine::FieldVisitor& v) override;
    void OnEnable() override;

    bool IsRevealed() const { return revealed_; }

    /// Seconds of game time before the fade, and of the fade.
    float delay = 0.6f;
    float fadeDuration = 0.25f;

private:
    engine::Routine Reveal();
    void SetShown(float alpha, bool takesTaps);

    engine::Fresh<bool> revealed_;
};

}  // namespace Pellora::Systems::Windows::MainUIWindows
