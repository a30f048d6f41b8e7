/*
 * Finds the graphic under a screen point by walking the canvases from the last drawn to the first
 * and, within each, the tree of rectangles, carrying the point down into every visited node's own
 * space.
 */
#include "engine/ui/UIRaycast.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIGeometry.h"

namespace engine::ui {

namespace {

// `p` is in the node's own space, `r` its rectangle; the node's groups block raycasts.
Graphic* Hit(const Canvas* owner, RectTransform& node, const Rect& r, const Vector2& p) {
    const auto& children = node.children();
    for (size_t i = children.size(); i-- > 0;) {
        RectTransform* c = AsRect(children[i]);
        if (!c || !c->gameObject()->activeInHierarchy()) continue;
        // A nested canvas with its own sorting can be hit only through its own entry in
        // `drawOrder`.
        if (c->canvas() && c->canvas() != owner && c->canvas()->overrideSorting) continue;
        if (const CanvasGroup* g = c->canvasGroup(); g && !g->blocksRaycasts) continue;
        Rect cr = c->Layout(r);
        Vector2 cp;
        // With a child at x 10 and scale 2, a parent point at x 30 becomes 10.
        if (!Affine2::LocalOf(*c).Unapply(p, cp)) continue;
        if (Graphic* hit = Hit(owner, *c, cr, cp)) return hit;
    }
    // The descent never tests the parent's rectangle, so children that stick out of it can still
    // be hit.
    Graphic* g = node.graphic();
    return g && g->raycastTarget && r.Contains(p) ? g : nullptr;
}

}  // namespace

Graphic* Raycast(const std::vector<Canvas*>& drawOrder, const Vector2& screen) {
    if (!std::isfinite(screen.x) || !std::isfinite(screen.y)) return nullptr;
    for (size_t i = drawOrder.size(); i-- > 0;) {
        Canvas* canvas = drawOrder[i];
        RectTransform* rt = canvas->rectTransform();
        ElementFrame f;
        if (!rt || !FrameOf(*rt, f) || !f.groups.blocksRaycasts) continue;
        Vector2 p;
        if (!f.toCanvas.Unapply(f.root->ScreenToCanvas(screen), p)) continue;
        if (Graphic* hit = Hit(canvas, *rt, f.rect, p)) return hit;
    }
    return nullptr;
}

}  // namespace engine::ui
