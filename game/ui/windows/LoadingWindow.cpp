/*
 * Fades a full cover in and out through the canvas group's alpha, filling in the steps of the base
 * window's sequences. Each pre-step sets the alpha its fade starts from, and the awaited tween
 * holds the sequence until the fade is done.
 */
#include "game/ui/windows/LoadingWindow.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UITweens.h"

ENGINE_REGISTER(Pellora::Systems::Windows::LoadingWindow)

namespace Pellora::Systems::Windows {

void LoadingWindow::SetCanvasGroupAlpha(float alpha) {
    if (engine::CanvasGroup* group = CanvasGroup()) group->alpha = alpha;
}

void LoadingWindow::Initialize() { SetCanvasGroupAlpha(1); }

void LoadingWindow::OnPreAppear() { SetCanvasGroupAlpha(0); }

engine::Routine LoadingWindow::AppearProgress() {
    engine::Tween fade = engine::ui::FadeAlpha(CanvasGroup(), 1, FADE_DURATION);
    fade.SetEase(engine::Ease::Linear);
    co_await fade;
}

// Starts the fade from opaque even if an appearance was cut short.
void LoadingWindow::OnPreDisappear() { SetCanvasGroupAlpha(1); }

engine::Routine LoadingWindow::DisappearProgress() {
    // The cover keeps swallowing touches while it fades.
    SetBlocksRaycasts(true);
    engine::Tween fade = engine::ui::FadeAlpha(CanvasGroup(), 0, FADE_DURATION);
    fade.SetEase(engine::Ease::Linear);
    co_await fade;
}

}  // namespace Pellora::Systems::Windows
