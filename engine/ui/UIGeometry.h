#pragma once
#include "engine/core/Math.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas;

namespace ui {

/// A 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    /// A transform's local pose seen straight on, along its parent's z axis.
    static Affine2 LocalOf(const Transform& t);
    Vector2 Apply(const Vector2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    /// False when the map squashes the plane (a zero scale).
    bool Unapply(const Vector2& p, Vector2& out) const;
    /// `o` first, then this.
    Affine2 operator*(const Affine2& o) const;
};

/// Where an element sits: its rectangle (own space), the map from its own space to its root
/// canvas' space, and the canvas groups above it (its own included).
struct ElementFrame {
    Rect rect;
    Affine2 toCanvas;
    GroupState groups;
    Canvas* root = nullptr;
};

/// Lays out the way from the root canvas down to `element`. False when it is not on an active
/// canvas, or on a world-space one unless allowed.
bool FrameOf(RectTransform& element, ElementFrame& out, bool allowWorldSpace = false);

/// Where a screen point falls in a rectangle's own space.
bool ScreenPointToLocalPoint(RectTransform& element, const Vector2& screen, Vector2& local);
bool RectangleContainsScreenPoint(RectTransform& element, const Vector2& screen);

}  // namespace ui
}  // namespace engine
