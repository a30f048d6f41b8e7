#include "game/ui/mainwindows/LevelEndResult.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "game/gameplay/TagManager.h"
#include "game/gameplay/levelend/LevelEndPlatformController.h"
#include "game/gameplay/levelend/LevelEndScorePanel.h"

ENGINE_REGISTER(Pellora::Systems::Windows::MainUIWindows::LevelEndResult)

namespace Pellora::Systems::Windows::MainUIWindows {

void LevelEndResult::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("scoreText", scoreText);
    v("highlight", highlight);
    v("nextButton", nextButton);
    v("scoreFormat", scoreFormat);
    v("gap", gap);
    v("edgeMargin", edgeMargin);
    v("highlightPadding", highlightPadding);
}

void LevelEndResult::FindScoredPanel() {
    scored_ = nullptr;
    scoredRenderer_ = nullptr;
    engine::GameObject* platform = world().FindWithTag(GamePlay::TagManager::LevelEndPlatformTag);
    auto* panels = platform ? platform->GetComponent<GamePlay::LevelEndPlatformController>() : nullptr;
    if (!panels) return;
    for (const auto& panel : panels->SpawnedObjects()) {
        if (!panel || !panel->gameSettings) continue;
        if (panel->Score() == panel->LevelEndHairStack() * panel->gameSettings->levelEndScorePerPlatform &&
            panel->LevelEndHairStack() > 0) {
            scored_ = panel.get();
            scoredRenderer_ = panel->GetComponentInChildren<engine::MeshRenderer>();
            return;
        }
    }
}

void LevelEndResult::OnEnable() {
    FindScoredPanel();
    if (scoreText) scoreText->text = fmt::format(fmt::runtime(scoreFormat), scored_ ? scored_->Score() : 0);
    if (highlight) highlight->gameObject()->SetActive(static_cast<bool>(scored_));
    Place();
}

void LevelEndResult::LateUpdate() {
    Place();
}

bool LevelEndResult::ScoredPanelScreenRect(engine::ui::Rect& out) const {
    engine::Camera* camera = engine::Camera::Main(world());
    auto* renderer = dynamic_cast<engine::MeshRenderer*>(scoredRenderer_.get());
    if (!camera || !renderer) return false;
    engine::Bounds b = renderer->bounds();
    engine::Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (int i = 0; i < 8; ++i) {
        engine::Vector3 corner =
            b.center + b.extents * engine::Vector3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        engine::Vector3 s = camera->WorldToScreenPoint(corner);
        if (s.z <= 0) return false;
        lo = glm::min(lo, engine::Vector2(s.x, s.y));
        hi = glm::max(hi, engine::Vector2(s.x, s.y));
    }
    out = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    return true;
}

void LevelEndResult::Place() {
    engine::ui::Rect panel;
    if (!scored_ || !ScoredPanelScreenRect(panel)) return;
    auto* self = engine::ui::AsRect(transform());
    engine::Canvas* canvas = GetComponentInParent<engine::Canvas>();
    canvas = canvas ? canvas->rootCanvas() : nullptr;
    if (!self || !canvas) return;
    // Canvas space: origin at the middle of the window, which fills the screen.
    engine::Vector2 lo = canvas->ScreenToCanvas(panel.min());
    engine::Vector2 hi = canvas->ScreenToCanvas(panel.max());
    engine::ui::Rect area = self->rect();
    if (highlight) {
        highlight->SetAnchoredPosition((lo + hi) * 0.5f);
        highlight->SetSizeDelta(hi - lo + engine::Vector2(2 * highlightPadding));
    }
    if (!nextButton) return;
    engine::Vector2 size = nextButton->rect().size();
    float bottom = area.y + edgeMargin + size.y * 0.5f;
    float below = lo.y - highlightPadding - gap - size.y * 0.5f;
    engine::Vector2 at{0, std::max(bottom, below)};
    bool clear = at.y + size.y * 0.5f <= lo.y - highlightPadding;
    if (!clear) {
        // No room under the panel: beside it, on the side with more room, at the panel's height.
        float left = lo.x - highlightPadding - area.x,
              right = area.x + area.width - (hi.x + highlightPadding);
        at.y = std::max(bottom, (lo.y + hi.y) * 0.5f);
        at.x = right >= left ? hi.x + highlightPadding + gap + size.x * 0.5f
                             : lo.x - highlightPadding - gap - size.x * 0.5f;
        at.x = std::clamp(at.x, area.x + size.x * 0.5f, area.x + area.width - size.x * 0.5f);
    }
    nextButton->SetAnchoredPosition(at);
}

}  // namespace Pellora::Systems::Windows::MainUIWindows
