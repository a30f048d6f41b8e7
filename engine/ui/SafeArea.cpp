/*
 * Keeps a rectangle's anchors matched to the screen's safe area. Enabling applies it at once;
 * later updates compare the screen size and area with those last applied and redo the anchors only
 * on a difference.
 */
#include "engine/ui/SafeArea.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIObject.h"

namespace engine {

ENGINE_REGISTER(SafeArea)

void SafeArea::Awake() { ui::EnsureRectTransform(*gameObject()); }
void SafeArea::OnEnable() { Apply(); }

void SafeArea::Update() {
    const Screen& s = Screen::Of(world());
    const ScreenRect& a = s.safeArea();
    if (s.width() != screenWidth_ || s.height() != screenHeight_ || a.x != applied_.x || a.y != applied_.y ||
        a.width != applied_.width || a.height != applied_.height)
        Apply();
}

void SafeArea::Apply() {
    RectTransform* rt = ui::AsRect(transform());
    if (!rt) return;
    const Screen& s = Screen::Of(world());
    screenWidth_ = s.width();
    screenHeight_ = s.height();
    applied_ = s.safeArea();
    float w = static_cast<float>(std::max(screenWidth_, 1)), h = static_cast<float>(std::max(screenHeight_, 1));
    // The fallback goes into a copy: applied_ keeps the area as reported, so an empty one is not
    // reapplied every update.
    ScreenRect a = applied_;
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(a.width) || !std::isfinite(a.height) ||
        a.width <= 0 || a.height <= 0)
        a = {0, 0, w, h};
    // A 900-wide area at x 50 on a 1000-wide screen gives anchors 0.05 and 0.95.
    Vector2 lo{std::clamp(a.x / w, 0.0f, 1.0f), std::clamp(a.y / h, 0.0f, 1.0f)};
    Vector2 hi{std::clamp((a.x + a.width) / w, 0.0f, 1.0f), std::clamp((a.y + a.height) / h, 0.0f, 1.0f)};
    rt->SetAnchors(lo, hi);
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
}

}  // namespace engine
