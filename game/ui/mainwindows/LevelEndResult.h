#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Pellora::GamePlay {
class LevelEndScorePanel;
}

namespace Pellora::Systems::Windows::MainUIWindows {

// The win window's answer to "how did I do": the score label shows the number of the panel the
// braid reached, a frame stands around that panel on screen, and the Next button keeps clear of
// it — below it when there is room, else beside it. The panel is found when the window shows; its
// place on screen is read each frame, as the camera may still be settling.
class LevelEndResult : public engine::Component {
    ENGINE_OBJECT(LevelEndResult, engine::Component, "Pellora.Systems.Windows.MainUIWindows.LevelEndResult")
public:
    LevelEndResult() = default;
    void Describe(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void LateUpdate() override;

    /// The scored panel, when one was found.
    GamePlay::LevelEndScorePanel* ScoredPanel() const { return scored_.get(); }
    /// The scored panel's rectangle in screen pixels; false when it is not on screen.
    bool ScoredPanelScreenRect(engine::ui::Rect& out) const {
        return ScreenRectOf(scoredRenderer_.get(), out);
    }
    /// The same for the panels just above and below it (false when there is none).
    bool NeighbourScreenRect(bool above, engine::ui::Rect& out) const {
        return ScreenRectOf((above ? aboveRenderer_ : belowRenderer_).get(), out);
    }
    /// Places the highlight and the button for the panel's rectangle now.
    void Place();

    engine::Ref<engine::Text> scoreText;
    engine::Ref<engine::RectTransform> highlight;
    engine::Ref<engine::RectTransform> nextButton;
    /// "{}" is the score.
    std::string scoreFormat = "Score {}";
    /// Canvas units between the panel and the button, and kept from the screen's edges.
    float gap = 40;
    float edgeMargin = 60;
    /// The frame's reach beyond the panel and its bars' thickness, in canvas units; both shrink
    /// so that the frame never covers the panels above and below.
    float highlightPadding = 16;
    float highlightThickness = 14;

private:
    void FindScoredPanel();
    bool ScreenRectOf(engine::Renderer* renderer, engine::ui::Rect& out) const;
    /// Frames the panel's canvas rectangle [lo, hi] without reaching its neighbours.
    void PlaceHighlight(engine::Vector2 lo, engine::Vector2 hi, engine::Canvas& canvas);

    engine::Fresh<engine::Ref<GamePlay::LevelEndScorePanel>> scored_;
    engine::Fresh<engine::Ref<engine::Renderer>> scoredRenderer_, aboveRenderer_, belowRenderer_;
};

}  // namespace Pellora::Systems::Windows::MainUIWindows
