#pragma once
#include <string>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/windows/BaseWindow.h"

namespace Pellora::Systems::Windows::MainUIWindows {

/// A short message that fades in, stays 1.2 s and fades out while its panel slides up; the window
/// itself stays shown.
class ToastMessageWindow : public BaseWindow {
    ENGINE_OBJECT(ToastMessageWindow, BaseWindow, "Pellora.Systems.Windows.MainUIWindows.ToastMessageWindow")
public:
    static constexpr float FADE_DURATION = 0.1f;
    static constexpr float SHOW_DURATION = 1.2f;
    static constexpr float SLIDE_DURATION = 2.0f;
    static constexpr engine::Vector2 SLIDE_FROM{0, -250};

    void Describe(engine::FieldVisitor& v) override;
    void OnDisable() override;

    /// Call right after showing the window; a new message restarts the fade and the slide.
    void ShowPanel(const std::string& message);

    engine::Ref<engine::CanvasGroup> textCanvasGroup;
    engine::Ref<engine::RectTransform> textPanelRectTransform;
    engine::Ref<engine::Text> toastText;

protected:
    engine::Routine AppearProgress() override;
    engine::Routine DisappearProgress() override;

private:
    void StopTweens();
};

}  // namespace Pellora::Systems::Windows::MainUIWindows
