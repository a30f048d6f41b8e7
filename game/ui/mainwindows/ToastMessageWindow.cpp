/*
 * ShowPanel starts two independent tweens: a sequence that fades the text in, holds it and fades
 * it out, and a slide of the panel to its resting place. Each is tied to the object it moves, so a
 * new message or a disable can stop it by that object. The window's own appearing and disappearing
 * only wait one frame.
 */
#include "game/ui/mainwindows/ToastMessageWindow.h"

#include "engine/tween/TweenManager.h"
#include "engine/ui/UITweens.h"

ENGINE_REGISTER(Pellora::Systems::Windows::MainUIWindows::ToastMessageWindow)

namespace Pellora::Systems::Windows::MainUIWindows {

void ToastMessageWindow::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("textCanvasGroup", textCanvasGroup);
    v("textPanelRectTransform", textPanelRectTransform);
    v("toastText", toastText);
}

void ToastMessageWindow::ShowPanel(const std::string& message) {
    if (!textCanvasGroup || !textPanelRectTransform || !toastText) {
        engine::Log::Errorf("ToastMessageWindow '{}': textCanvasGroup, textPanelRectTransform or toastText is not "
                            "set; message \"{}\" not shown",
                            gameObject()->name(), message);
        return;
    }
    engine::TweenManager& tweens = engine::TweenManager::Current();
    // A message may arrive while the last one is still showing. The old sequence has to stop
    // first, or it would go on changing the alpha and fade the new text out early.
    tweens.Kill(textCanvasGroup.get());
    textCanvasGroup->alpha = 0;
    toastText->text = message;
    // A message lasts two fades plus SHOW_DURATION in all. Target and id are both the canvas
    // group, the same object that is passed to Kill.
    tweens.CreateSequence()
        .Append(engine::ui::FadeAlpha(textCanvasGroup.get(), 1, FADE_DURATION))
        .AppendInterval(SHOW_DURATION)
        .Append(engine::ui::FadeAlpha(textCanvasGroup.get(), 0, FADE_DURATION))
        .SetTarget(textCanvasGroup.get())
        .SetId(textCanvasGroup.get());

    tweens.Kill(textPanelRectTransform.get());
    // Each message slides in from the start again, even if the previous slide was cut short.
    textPanelRectTransform->SetAnchoredPosition(SLIDE_FROM);
    engine::ui::MoveAnchored(textPanelRectTransform.get(), {0, 0}, SLIDE_DURATION);
}

void ToastMessageWindow::OnDisable() {
    BaseWindow::OnDisable();
    StopTweens();
}

void ToastMessageWindow::StopTweens() {
    // Without a current world the tween manager is not asked for, and nothing is stopped.
    if (!engine::World::HasCurrent()) return;
    engine::TweenManager& tweens = engine::TweenManager::Current();
    // Either reference may be unset, so each is checked on its own.
    if (textCanvasGroup) tweens.Kill(textCanvasGroup.get());
    if (textPanelRectTransform) tweens.Kill(textPanelRectTransform.get());
}

engine::Routine ToastMessageWindow::AppearProgress() { co_await engine::Wait::NextFrame(); }
engine::Routine ToastMessageWindow::DisappearProgress() { co_await engine::Wait::NextFrame(); }

}  // namespace Pellora::Systems::Windows::MainUIWindows
