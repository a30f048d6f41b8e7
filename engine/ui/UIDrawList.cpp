#include "engine/ui/UIDrawList.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIGeometry.h"

namespace engine::ui {

namespace {

struct Walk {
    const Canvas* owner;
    std::vector<UIDrawItem>& out;
    Vector2 center;
    float scale;
    bool worldSpace;

    void Emit(RectTransform& node, const Rect& r, const Affine2& toCanvas, float alpha) {
        if (const Graphic* g = node.graphic()) {
            float a = alpha * g->color.a;
            if (a > 0) {
                UIDrawItem& item = out.emplace_back();
                item.graphic = g;
                item.canvas = owner;
                item.color = g->color;
                item.color.a = a;
                item.scale = scale;
                item.worldSpace = worldSpace;
                const Vector2 local[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height},
                                          {r.x + r.width, r.y}};
                for (int i = 0; i < 4; ++i) {
                    if (worldSpace) {
                        item.corners[static_cast<size_t>(i)] = node.TransformPoint({local[i].x, local[i].y, 0});
                    } else {
                        Vector2 p = center + toCanvas.Apply(local[i]) * scale;
                        item.corners[static_cast<size_t>(i)] = {p.x, p.y, 0};
                    }
                }
            }
        }
        for (Transform* child : node.children()) {
            RectTransform* c = AsRect(child);
            if (!c || !c->gameObject()->activeInHierarchy()) continue;
            if (c->canvas() && c->canvas() != owner && c->canvas()->overrideSorting) continue;
            float ca = alpha;
            if (const CanvasGroup* group = c->canvasGroup()) {
                GroupState s;
                s.Apply(*group);
                ca *= s.alpha;
            }
            if (!(ca > 0)) continue;
            Rect cr = c->Layout(r);
            Emit(*c, cr, toCanvas * Affine2::LocalOf(*c), ca);
        }
    }
};

const void* TextureOf(const UIDrawItem& item) {
    if (&item.graphic->Type() == &Image::StaticType()) return static_cast<const Image*>(item.graphic)->sprite.get();
    return &item.graphic->Type();
}

}  // namespace

int BuildDrawList(const std::vector<Canvas*>& drawOrder, std::vector<UIDrawItem>& out) {
    out.clear();
    for (Canvas* canvas : drawOrder) {
        RectTransform* rt = canvas->rectTransform();
        if (!rt) continue;
        ElementFrame f;
        if (!FrameOf(*rt, f, true)) continue;
        if (!(f.groups.alpha > 0)) continue;
        Canvas* root = f.root;
        // FrameOf has just fitted the root.
        Walk w{canvas, out, root->fittedScreenCenter(), root->fittedScaleFactor(),
               root->renderMode == CanvasRenderMode::WorldSpace};
        w.Emit(*rt, f.rect, f.toCanvas, f.groups.alpha);
    }
    int calls = 0;
    for (size_t i = 0; i < out.size(); ++i)
        if (i == 0 || out[i].canvas != out[i - 1].canvas || TextureOf(out[i]) != TextureOf(out[i - 1])) ++calls;
    return calls;
}

}  // namespace engine::ui
