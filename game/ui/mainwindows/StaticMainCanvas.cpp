/*
 * Sets the canvas to the shared window plane distance during initialisation, and finds on first
 * request the rectangle that popups and tutorials are placed in.
 */
#include "game/ui/mainwindows/StaticMainCanvas.h"

#include "engine/ui/SafeArea.h"
#include "game/ui/windows/WindowSystem.h"

ENGINE_REGISTER(Pellora::Systems::Windows::MainUIWindows::StaticMainCanvas)

namespace Pellora::Systems::Windows::MainUIWindows {

void StaticMainCanvas::Initialize() {
    // The base initialisation runs first, before the canvas is asked for.
    BaseWindow::Initialize();
    if (engine::Canvas* canvas = Canvas()) canvas->planeDistance = WindowSystem::PLANE_DISTANCE;
}

engine::RectTransform* StaticMainCanvas::SafeAreaRectTransform() {
    if (!safeAreaTransform) {
        if (auto* fitter = GetComponentInChildren<engine::SafeArea>(true)) {
            safeAreaTransform = engine::ui::AsRect(fitter->transform());
        } else {
            engine::Log::Errorf("StaticMainCanvas '{}' has no SafeArea child; its own rectangle hosts popups and "
                                "tutorials",
                                gameObject()->name());
            // The fallback is stored too, so later calls return it without searching or logging
            // again.
            safeAreaTransform = RectTransform();
        }
    }
    return safeAreaTransform.get();
}

}  // namespace Pellora::Systems::Windows::MainUIWindows
