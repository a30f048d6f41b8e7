/*
 * Maps between screen points and the local space of a rectangle under a root canvas. FrameOf
 * climbs to the topmost canvas, then comes back down, laying out each rectangle in its parent's
 * and multiplying up one 2D transform. The point tests send a screen point through the root canvas
 * and then through the inverse of that transform.
 */
#include "engine/ui/UIGeometry.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

namespace {
constexpr int kMaxDepth = 64;
}

Affine2 Affine2::LocalOf(const Transform& t) {
    const Vector3& p = t.localPosition();
    const Vector3& s = t.localScale();
    const Quaternion& q = t.localRotation();
    Affine2 m;
    m.tx = p.x;
    m.ty = p.y;
    // An exact identity rotation needs no matrix; b and c are then left at their defaults.
    if (q.w == 1 && q.x == 0 && q.y == 0 && q.z == 0) {
        m.a = s.x;
        m.d = s.y;
        return m;
    }
    // glm indexes columns first, so (a, b) is the image of the x axis and (c, d) that of y: a
    // quarter turn with scale (2, 3) gives about (0, 2) and (-3, 0).
    glm::mat3 r = glm::mat3_cast(q);
    m.a = r[0][0] * s.x;
    m.b = r[0][1] * s.x;
    m.c = r[1][0] * s.y;
    m.d = r[1][1] * s.y;
    return m;
}

bool Affine2::Unapply(const Vector2& p, Vector2& out) const {
    float qx = p.x - tx, qy = p.y - ty;
    // Without rotation only a scale of exactly zero fails; tiny scales such as 1e-7 still invert,
    // though their determinant would fall below the limit further down.
    if (b == 0 && c == 0) {
        if (a == 0 || d == 0) return false;
        out = {qx / a, qy / d};
        return true;
    }
    float det = a * d - b * c;
    if (std::abs(det) < 1e-12f) return false;
    out = {(d * qx - c * qy) / det, (a * qy - b * qx) / det};
    return true;
}

// The right-hand transform applies first, so a parent's map times a child's local one takes child
// points to the parent's outer space.
Affine2 Affine2::operator*(const Affine2& o) const {
    Affine2 m;
    m.a = a * o.a + c * o.b;
    m.b = b * o.a + d * o.b;
    m.c = a * o.c + c * o.d;
    m.d = b * o.c + d * o.d;
    m.tx = a * o.tx + c * o.ty + tx;
    m.ty = b * o.tx + d * o.ty + ty;
    return m;
}

bool FrameOf(RectTransform& element, ElementFrame& out, bool allowWorldSpace) {
    if (!element.gameObject()->activeInHierarchy()) return false;
    RectTransform* chain[kMaxDepth];
    int n = 0, rootAt = -1;
    for (RectTransform* t = &element; t && n < kMaxDepth; t = AsRect(t->parent())) {
        // Overwritten on the way up, so the topmost canvas found wins over nested ones.
        if (t->canvas()) rootAt = n;
        chain[n++] = t;
    }
    if (rootAt < 0) return false;
    Canvas* root = chain[rootAt]->canvas();
    if (!root->isRootCanvas() || (!allowWorldSpace && !root->isScreenSpace())) return false;
    out.root = root;
    out.rect = chain[rootAt]->rect();
    out.toCanvas = Affine2{};
    out.groups = GroupState{};
    if (CanvasGroup* g = chain[rootAt]->canvasGroup()) out.groups.Apply(*g);
    // Must run from the root down: each layout needs the parent's finished rectangle.
    for (int i = rootAt - 1; i >= 0; --i) {
        RectTransform& t = *chain[i];
        out.rect = t.Layout(out.rect);
        out.toCanvas = out.toCanvas * Affine2::LocalOf(t);
        if (CanvasGroup* g = t.canvasGroup()) out.groups.Apply(*g);
    }
    return true;
}

bool ScreenPointToLocalPoint(RectTransform& element, const Vector2& screen, Vector2& local) {
    ElementFrame f;
    // Non-finite input is refused before any layout work is done.
    if (!std::isfinite(screen.x) || !std::isfinite(screen.y) || !FrameOf(element, f)) return false;
    return f.toCanvas.Unapply(f.root->ScreenToCanvas(screen), local);
}

bool RectangleContainsScreenPoint(RectTransform& element, const Vector2& screen) {
    ElementFrame f;
    Vector2 local;
    if (!std::isfinite(screen.x) || !std::isfinite(screen.y) || !FrameOf(element, f)) return false;
    return f.toCanvas.Unapply(f.root->ScreenToCanvas(screen), local) && f.rect.Contains(local);
}

}  // namespace engine::ui
