#include "engine/ui/UIDrawList.h"

#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIGeometry.h"

namespace engine::ui {

namespace {

constexpr int kMaxDepth = 64;  // as FrameOf

// Whether a walk from a canvas goes into `c`, a child of an element drawn at `alpha`; and the
// alpha it goes in at. The draw walk and the key walk decide the same way.
bool Enters(const Canvas* owner, const RectTransform& c, float alpha, float& childAlpha) {
    if (!c.gameObject()->activeInHierarchy()) return false;
    if (c.canvas() && c.canvas() != owner && c.canvas()->overrideSorting) return false;
    childAlpha = alpha;
    if (const CanvasGroup* group = c.canvasGroup()) {
        GroupState s;
        s.Apply(*group);
        childAlpha *= s.alpha;
    }
    return childAlpha > 0;
}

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
            float ca;
            if (!c || !Enters(owner, *c, alpha, ca)) continue;
            Rect cr = c->Layout(r);
            Emit(*c, cr, toCanvas * Affine2::LocalOf(*c), ca);
        }
    }
};

// Hands every value a key holds of `t` to `field(member, value)`, so that keys are taken and
// compared from the one list.
template <class F>
void KeyFields(const RectTransform& t, F&& field) {
    field(&NodeDrawKey::node, &t);
    const Graphic* g = t.graphic();
    field(&NodeDrawKey::graphic, g);
    field(&NodeDrawKey::texture, g ? g->texture() : nullptr);
    field(&NodeDrawKey::color, g ? g->color : Color{});
    const CanvasGroup* group = t.canvasGroup();
    field(&NodeDrawKey::group, group);
    field(&NodeDrawKey::groupAlpha, group ? group->alpha : 0.0f);
    const Canvas* c = t.canvas();
    field(&NodeDrawKey::canvas, c);
    field(&NodeDrawKey::overrideSorting, static_cast<uint8_t>(c && c->overrideSorting ? 1 : 0));
    // The pose stamp covers the local pose (what layouts and the canvas map read) and, for world
    // space, the world matrix; the layout stamp the rest of what a layout reads of the element.
    field(&NodeDrawKey::pose, t.poseStamp());
    field(&NodeDrawKey::layout, t.layoutStamp());
    field(&NodeDrawKey::children, static_cast<uint32_t>(t.children().size()));
    field(&NodeDrawKey::active, static_cast<uint8_t>(t.gameObject()->activeInHierarchy() ? 1 : 0));
}

NodeDrawKey KeyOf(const RectTransform& t) {
    NodeDrawKey k;
    KeyFields(t, [&k](auto member, const auto& value) { k.*member = value; });
    return k;
}

bool KeyHolds(const NodeDrawKey& k, const RectTransform& t) {
    bool same = true;
    KeyFields(t, [&](auto member, const auto& value) {
        same &= math::SameBits(k.*member, static_cast<std::remove_reference_t<decltype(k.*member)>>(value));
    });
    return same;
}

// Below `node`, in the order Walk::Emit goes: a key for every rectangle it looks at, whether it
// goes into it or not.
template <class Sink>
bool KeysBelow(const Canvas* owner, const RectTransform& node, float alpha, Sink& sink) {
    for (const Transform* child : node.children()) {
        const RectTransform* c = AsRect(child);
        if (!c) continue;
        if (!sink(*c)) return false;
        float ca;
        if (Enters(owner, *c, alpha, ca) && !KeysBelow(owner, *c, ca, sink)) return false;
    }
    return true;
}

// What AppendCanvasItems reads: the rectangles on the way up (what FrameOf lays out, and all the
// rectangles the root's own is placed in), the frame, then everything below. Stops when the sink
// says so. Whether the root is still a root is left to the registry, which checks every canvas'.
template <class Sink>
bool WalkKeys(Canvas& canvas, Sink& sink) {
    CanvasDrawKey ck;
    ck.canvas = &canvas;
    const RectTransform* rt = canvas.rectTransform();
    ck.rect = rt;
    if (!rt) return sink.Frame(ck);
    const RectTransform* chain[kMaxDepth];
    int n = 0, rootAt = -1;
    for (const RectTransform* t = rt; t; t = AsRect(t->parent())) {
        if (!sink(*t)) return false;
        if (n == kMaxDepth) continue;
        if (t->canvas()) rootAt = n;
        chain[n++] = t;
    }
    Canvas* root = rootAt >= 0 ? chain[rootAt]->canvas() : nullptr;
    ck.active = rt->gameObject()->activeInHierarchy() ? 1 : 0;
    if (root) {
        ck.root = root;
        ck.rootIsRoot = sink.IsRoot(*root) ? 1 : 0;
        ck.renderMode = static_cast<int>(root->renderMode);
        // The render stage has fitted every root canvas just before.
        ck.scale = root->fittedScaleFactor();
        ck.center = root->fittedScreenCenter();
        if (root->renderMode == CanvasRenderMode::WorldSpace) ck.pose = rt->poseStamp();
    }
    if (!sink.Frame(ck)) return false;
    if (!ck.active || !root || !ck.rootIsRoot) return true;
    GroupState groups;
    for (int i = rootAt; i >= 0; --i)
        if (const CanvasGroup* g = chain[i]->canvasGroup()) groups.Apply(*g);
    if (!(groups.alpha > 0)) return true;
    return KeysBelow(&canvas, *rt, groups.alpha, sink);
}

struct GatherKeys {
    CanvasDrawKey& canvasKey;
    std::vector<NodeDrawKey>& keys;
    static bool IsRoot(const Canvas& root) { return root.isRootCanvas(); }
    bool Frame(const CanvasDrawKey& k) {
        canvasKey = k;
        return true;
    }
    bool operator()(const RectTransform& t) {
        keys.push_back(KeyOf(t));
        return true;
    }
};

struct MatchKeys {
    const CanvasDrawKey& canvasKey;
    const NodeDrawKey* keys;
    size_t count;
    size_t at = 0;
    bool IsRoot(const Canvas&) const { return canvasKey.rootIsRoot != 0; }
    bool Frame(const CanvasDrawKey& k) const {
        const CanvasDrawKey& c = canvasKey;
        return k.canvas == c.canvas && k.rect == c.rect && k.root == c.root && k.pose == c.pose &&
               math::SameBits(k.center, c.center) && math::SameBits(k.scale, c.scale) && k.renderMode == c.renderMode &&
               k.active == c.active && k.rootIsRoot == c.rootIsRoot;
    }
    bool operator()(const RectTransform& t) {
        if (at == count || !KeyHolds(keys[at], t)) return false;
        ++at;
        return true;
    }
};

}  // namespace

int AppendCanvasItems(Canvas& canvas, std::vector<UIDrawItem>& out) {
    RectTransform* rt = canvas.rectTransform();
    if (!rt) return 0;
    ElementFrame f;
    if (!FrameOf(*rt, f, true)) return 0;
    if (!(f.groups.alpha > 0)) return 0;
    Canvas* root = f.root;
    size_t first = out.size();
    // FrameOf has just fitted the root.
    Walk w{&canvas, out, root->fittedScreenCenter(), root->fittedScaleFactor(),
           root->renderMode == CanvasRenderMode::WorldSpace};
    w.Emit(*rt, f.rect, f.toCanvas, f.groups.alpha);
    int calls = 0;
    for (size_t i = first; i < out.size(); ++i)
        if (i == first || out[i].graphic->texture() != out[i - 1].graphic->texture()) ++calls;
    return calls;
}

int BuildDrawList(const std::vector<Canvas*>& drawOrder, std::vector<UIDrawItem>& out) {
    out.clear();
    int calls = 0;
    for (Canvas* canvas : drawOrder) calls += AppendCanvasItems(*canvas, out);
    return calls;
}

void AppendDrawKeys(Canvas& canvas, CanvasDrawKey& canvasKey, std::vector<NodeDrawKey>& keys) {
    GatherKeys sink{canvasKey, keys};
    WalkKeys(canvas, sink);
}

bool DrawKeysHold(Canvas& canvas, const CanvasDrawKey& canvasKey, const NodeDrawKey* keys, size_t count) {
    MatchKeys sink{canvasKey, keys, count};
    return WalkKeys(canvas, sink) && sink.at == count;
}

}  // namespace engine::ui
