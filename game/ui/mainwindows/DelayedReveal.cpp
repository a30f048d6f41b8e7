/*
 * Each enable hides the contents through the canvas group and starts a routine that waits, fades
 * the alpha to 1 and then lets taps in. IsRevealed reports revealed_, which turns true at the end
 * of that routine, or at once when the object has no canvas group.
 */
#include "game/ui/mainwindows/DelayedReveal.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/UITweens.h"

ENGINE_REGISTER(Pellora::Systems::Windows::MainUIWindows::DelayedReveal)

namespace Pellora::Systems::Windows::MainUIWindows {

void DelayedReveal::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("delay", delay);
    v("fadeDuration", fadeDuration);
}

void DelayedReveal::SetShown(float alpha, bool takesTaps) {
    auto* group = GetComponent<engine::CanvasGroup>();
    if (!group) return;
    group->alpha = alpha;
    group->interactable = takesTaps;
    group->blocksRaycasts = takesTaps;
}

void DelayedReveal::OnEnable() {
    revealed_ = false;
    if (!GetComponent<engine::CanvasGroup>()) {
        engine::Log::Warningf("DelayedReveal on '{}' has no canvas group; the contents show at once",
                              gameObject()->name());
        revealed_ = true;
        return;
    }
    SetShown(0, false);
    StartRoutine(Reveal());
}

engine::Routine DelayedReveal::Reveal() {
    // A delay or fade of zero or less is skipped, so with both at 0 the routine goes straight on
    // to SetShown.
    if (delay > 0) co_await engine::Wait::Seconds(delay);
    if (fadeDuration > 0)
        co_await engine::ui::FadeAlpha(GetComponent<engine::CanvasGroup>(), 1, fadeDuration);
    // Taps stay off until the fade has ended; this call also brings the alpha to 1 when the fade
    // was skipped.
    SetShown(1, true);
    revealed_ = true;
}

}  // namespace Pellora::Systems::Windows::MainUIWindows
