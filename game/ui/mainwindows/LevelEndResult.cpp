/*
 * On enable this finds the level-end panel whose score matches the braid, along with its nearest
 * neighbours in height, and writes the score. Place then projects the panel's bounds to the
 * screen, converts them to canvas units, and sets the frame and the Next button around them. It
 * runs again in each LateUpdate, using the renderers kept by FindScoredPanel, so the search is not
 * repeated per frame.
 */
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
    v("highlightThickness", highlightThickness);
}

void LevelEndResult::FindScoredPanel() {
    // Clearing first means that a return without a platform or a match leaves no panel from an
    // earlier showing.
    scored_ = nullptr;
    scoredRenderer_ = aboveRenderer_ = belowRenderer_ = nullptr;
    engine::GameObject* platform = world().FindWithTag(GamePlay::TagManager::LevelEndPlatformTag);
    auto* panels = platform ? platform->GetComponent<GamePlay::LevelEndPlatformController>() : nullptr;
    if (!panels) return;
    for (const auto& panel : panels->SpawnedObjects()) {
        if (!panel || !panel->gameSettings) continue;
        // The match is the panel whose own score equals the stack times the score per platform: at
        // 50 per platform and a stack of 7, the panel worth 350. A stack of 0 is ruled out, as it
        // would match a panel worth 0. The first match wins.
        if (panel->Score() == panel->LevelEndHairStack() * panel->gameSettings->levelEndScorePerPlatform &&
            panel->LevelEndHairStack() > 0) {
            scored_ = panel.get();
            scoredRenderer_ = panel->GetComponentInChildren<engine::MeshRenderer>();
            break;
        }
    }
    if (!scored_) return;
    // The neighbours by height: the nearest panel above and the nearest below.
    float y = scored_->transform()->position().y, above = 1e30f, below = -1e30f;
    // Both comparisons are strict, so a panel at exactly the scored one's height counts as neither
    // neighbour. With heights 1, 2, 3 and 4 and the scored panel at 2, above ends at 3 and below
    // at 1.
    for (const auto& panel : panels->SpawnedObjects()) {
        if (!panel || panel.get() == scored_.get()) continue;
        float py = panel->transform()->position().y;
        if (py > y && py < above) {
            above = py;
            aboveRenderer_ = panel->GetComponentInChildren<engine::MeshRenderer>();
        } else if (py < y && py > below) {
            below = py;
            belowRenderer_ = panel->GetComponentInChildren<engine::MeshRenderer>();
        }
    }
}

void LevelEndResult::OnEnable() {
    FindScoredPanel();
    // Without a scored panel the label shows 0. The format is only checked at run time, so
    // scoreFormat must be a valid fmt string that takes one number.
    if (scoreText) scoreText->text = fmt::format(fmt::runtime(scoreFormat), scored_ ? scored_->Score() : 0);
    if (highlight) highlight->gameObject()->SetActive(static_cast<bool>(scored_));
    Place();
}

void LevelEndResult::LateUpdate() {
    Place();
}

// Projects the eight corners of the renderer's bounds and takes the smallest rectangle around
// them. A null renderer fails the cast and gives false, which is how a missing neighbour is
// reported. On false, out is left as it was.
bool LevelEndResult::ScreenRectOf(engine::Renderer* of, engine::ui::Rect& out) const {
    engine::Camera* camera = engine::Camera::Main(world());
    auto* renderer = dynamic_cast<engine::MeshRenderer*>(of);
    if (!camera || !renderer) return false;
    engine::Bounds b = renderer->bounds();
    engine::Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose the sign for x, y and z: i = 5 gives (1, -1, 1).
        engine::Vector3 corner =
            b.center + b.extents * engine::Vector3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
        engine::Vector3 s = camera->WorldToScreenPoint(corner);
        // A single corner level with the camera or behind it rejects the whole rectangle, since
        // its projected position would spoil the minimum and maximum.
        if (s.z <= 0) return false;
        lo = glm::min(lo, engine::Vector2(s.x, s.y));
        hi = glm::max(hi, engine::Vector2(s.x, s.y));
    }
    out = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    return true;
}

void LevelEndResult::Place() {
    engine::ui::Rect panel;
    // With no usable rectangle the frame and button keep their last positions.
    if (!scored_ || !ScoredPanelScreenRect(panel)) return;
    auto* self = engine::ui::AsRect(transform());
    engine::Canvas* canvas = GetComponentInParent<engine::Canvas>();
    canvas = canvas ? canvas->rootCanvas() : nullptr;
    if (!self || !canvas) return;
    // Canvas space: origin at the middle of the window, which fills the screen.
    engine::Vector2 lo = canvas->ScreenToCanvas(panel.min());
    engine::Vector2 hi = canvas->ScreenToCanvas(panel.max());
    engine::ui::Rect area = self->rect();
    if (highlight) PlaceHighlight(lo, hi, *canvas);
    if (!nextButton) return;
    engine::Vector2 size = nextButton->rect().size();
    // Both values are heights for the button's centre: bottom is the lowest allowed, below is the
    // one wanted under the frame. With area.y -960, a button 120 high and the default margins,
    // bottom is -840. A panel edge lo.y of -500 gives below -616, which fits. An lo.y of -800
    // gives -916, so bottom wins, the button's top at -780 passes the frame's edge at -816, and it
    // goes beside the panel.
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
        // Keeps the whole button inside the area's width. std::clamp needs its lower bound not
        // above its upper, so the area must be at least as wide as the button.
        at.x = std::clamp(at.x, area.x + size.x * 0.5f, area.x + area.width - size.x * 0.5f);
    }
    nextButton->SetAnchoredPosition(at);
}

void LevelEndResult::PlaceHighlight(engine::Vector2 lo, engine::Vector2 hi, engine::Canvas& canvas) {
    // On a distant tower the panels are a few pixels apart: a frame of fixed size would cover the
    // numbers next to the scored one. Its top and bottom stop at the neighbours' edges, and its bars
    // are never thicker than an eighth of the panel, so the number inside still reads.
    float top = hi.y + highlightPadding, bottom = lo.y - highlightPadding;
    engine::ui::Rect next;
    // With hi.y 100 and padding 16 the top starts at 116; a neighbour whose lower edge is at 106
    // brings it down to 106.
    if (NeighbourScreenRect(true, next)) top = std::min(top, canvas.ScreenToCanvas(next.min()).y);
    if (NeighbourScreenRect(false, next)) bottom = std::max(bottom, canvas.ScreenToCanvas(next.max()).y);
    // Neighbours can overlap the panel on screen: a lower edge at 95 would pull the top inside it,
    // so the top goes back to 100. The bottom is treated likewise.
    top = std::max(top, hi.y);
    bottom = std::min(bottom, lo.y);
    // A panel 50 units high gets bars of 6 rather than the default 14.
    float thickness = std::min(highlightThickness, 0.12f * (hi.y - lo.y));
    highlight->SetAnchoredPosition({(lo.x + hi.x) * 0.5f, (top + bottom) * 0.5f});
    highlight->SetSizeDelta({hi.x - lo.x + 2 * highlightPadding, top - bottom});
    for (engine::Transform* child : highlight->children()) {
        auto* bar = engine::ui::AsRect(child);
        if (!bar) continue;
        // A bar anchored along one edge: its thickness across that edge, its middle half of it in.
        if (bar->anchorMin().y == bar->anchorMax().y) {
            // The zero adds nothing to the length the bar's anchors give it. At thickness 6 the
            // centre is then moved by 3, down from a top edge or up from a bottom one.
            bar->SetSizeDelta({0, thickness});
            bar->SetAnchoredPosition({0, bar->anchorMin().y > 0.5f ? -thickness * 0.5f : thickness * 0.5f});
        } else {
            bar->SetSizeDelta({thickness, 0});
            bar->SetAnchoredPosition({bar->anchorMin().x > 0.5f ? -thickness * 0.5f : thickness * 0.5f, 0});
        }
    }
}

}  // namespace Pellora::Systems::Windows::MainUIWindows
