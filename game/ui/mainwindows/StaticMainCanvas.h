#pragma once
#include "engine/ui/RectTransform.h"
#include "game/ui/windows/BaseWindow.h"

namespace Pellora::Systems::Windows::MainUIWindows {

/// The permanent canvas of the main scene; popups and hand tutorials live under its safe-area child.
class StaticMainCanvas : public BaseWindow {
    ENGINE_OBJECT(StaticMainCanvas, BaseWindow, "Pellora.Systems.Windows.MainUIWindows.StaticMainCanvas")
public:
    /// The rectangle of the safe-area fitter below the canvas, found once. Without one the canvas's
    /// own rectangle, with an error.
    engine::RectTransform* SafeAreaRectTransform();

protected:
    void Initialize() override;

private:
    engine::Ref<engine::RectTransform> safeAreaTransform;
};

}  // namespace Pellora::Systems::Windows::MainUIWindows
