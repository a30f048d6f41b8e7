/*
 * Turns a screen size into pixels per canvas unit, and links itself to the Canvas on its own
 * object while enabled, refreshing an active canvas when it is enabled, disabled or validated.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

ENGINE_REGISTER(CanvasScaler)

void CanvasScaler::Describe(FieldVisitor& v) {
    Super::Describe(v);
    v("uiScaleMode", uiScaleMode);
    v("referenceResolution", referenceResolution);
    v("matchWidthOrHeight", matchWidthOrHeight);
    v("scaleFactor", scaleFactor);
}

void CanvasScaler::OnValidate() {
    if (auto* c = GetComponent<Canvas>(); c && c->isActiveAndEnabled()) c->RefreshLayout();
}

void CanvasScaler::OnEnable() {
    if (auto* c = GetComponent<Canvas>()) {
        c->scaler_ = this;
        if (c->isActiveAndEnabled()) c->RefreshLayout();
    }
}

void CanvasScaler::OnDisable() {
    // Clears the link only while it still points here, so another scaler that has taken over keeps
    // it.
    if (auto* c = GetComponent<Canvas>(); c && c->scaler_ == this) {
        c->scaler_ = nullptr;
        if (c->isActiveAndEnabled()) c->RefreshLayout();
    }
}

float CanvasScaler::ScaleFactorFor(const Vector2& screen) const {
    if (uiScaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor;
    // The negated comparisons make NaN fall back to 1 too, before any logarithm is taken.
    if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0) || !(screen.x > 0) || !(screen.y > 0))
        return 1;
    float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    float logWidth = std::log2(screen.x / referenceResolution.x);
    float logHeight = std::log2(screen.y / referenceResolution.y);
    // With match 0.5, twice the reference width at the same height gives 2^0.5, about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

}  // namespace engine
