#pragma once
#include "engine/core/Fresh.h"
#include "engine/core/Transform.h"

namespace engine {

class Canvas;
class CanvasGroup;
class CanvasScaler;
class Graphic;

namespace ui {
/// An axis-aligned rectangle: x, y is its lower-left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Edges included.
    bool Contains(const Vector2& p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};
}  // namespace ui

enum class RectAxis { Horizontal, Vertical };

// A transform that is also a rectangle laid out in its parent's rectangle: anchors are fractions of
// the parent's rectangle, the pivot a fraction of its own; the anchored position is the pivot's
// offset from the anchor point. The anchored position is what is kept: the local position's x and y
// follow from it and from the parent's rectangle, and are brought up to date whenever the rectangle
// is read or laid out (a parent that resizes moves its children). Writing the position through the
// Transform API (SetPosition, SetLocalPosition, a move tween) is picked up as a new anchored position
// at the next read. The local z is the anchored position's z.
//
// A root canvas drives its own rectangle from the screen; everything below follows from it.
class RectTransform : public Transform {
    ENGINE_OBJECT(RectTransform, Transform, "engine.RectTransform")
public:
    RectTransform() { isRect_ = true; }
    void Describe(FieldVisitor& v) override;
    void OnValidate() override;

    const Vector2& anchorMin() const { return anchorMin_; }
    const Vector2& anchorMax() const { return anchorMax_; }
    const Vector2& pivot() const { return pivot_; }
    const Vector2& sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(const Vector2& v);
    void SetAnchorMax(const Vector2& v);
    void SetAnchors(const Vector2& min, const Vector2& max);
    void SetPivot(const Vector2& v);
    void SetSizeDelta(const Vector2& v);
    /// Sets the rectangle's size along one axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);

    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(const Vector2& v);
    Vector3 anchoredPosition3D() const;
    void SetAnchoredPosition3D(const Vector3& v);

    /// In this transform's own space: the pivot is the origin.
    ui::Rect rect() const;
    /// Lower-left, upper-left, upper-right, lower-right, in world space. For screen-space canvases
    /// world space is screen pixels (overlay) or the plane in front of the canvas' camera.
    void GetWorldCorners(Vector3 (&corners)[4]) const;
    /// Brings this rectangle and its ancestors up to date, then everything below it.
    void UpdateLayout();

    /// A new number whenever the layout values (anchors, pivot, size, anchored position, or the
    /// position last written) may have changed; like Transform::poseStamp, never reused. With the
    /// pose stamp and the parent's rectangle unchanged, a layout leaves the element as it is.
    uint64_t layoutStamp() const { return layoutStamp_; }

    /// The enabled Canvas, CanvasGroup and Graphic on this object; they register themselves.
    Canvas* canvas() const { return canvas_; }
    CanvasGroup* canvasGroup() const { return group_; }
    Graphic* graphic() const { return graphic_; }

    /// This rectangle placed in a parent rectangle (both in their own spaces).
    ui::Rect RectIn(const ui::Rect& parentRect) const;
    /// Updates the local position for a parent rectangle; returns this rectangle. The walks of the
    /// UI call it top-down so that a frame lays out each element once.
    ui::Rect Layout(const ui::Rect& parentRect);
    /// Lays out every rectangle below this one, given this one's rectangle.
    void LayoutChildren(const ui::Rect& ownRect);

private:
    friend class Canvas;
    friend class CanvasGroup;
    friend class Graphic;
    Vector2 AnchorReference(const ui::Rect& parentRect) const;
    ui::Rect ParentRect() const;
    /// Takes in a position written through the Transform API.
    void TakeExternalMove(const ui::Rect& parentRect) const;
    void Relayout();
    /// Lays out the ancestors and this rectangle; returns this one.
    ui::Rect LayoutChain();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    mutable Vector2 anchoredPosition_{0, 0};
    // The local x, y this rectangle last wrote; anything else there was written from outside.
    mutable Vector2 written_{0, 0};
    static uint64_t NextLayoutStamp() { return ++lastLayoutStamp_; }
    void TouchLayout() const { layoutStamp_ = NextLayoutStamp(); }
    static inline uint64_t lastLayoutStamp_ = 0;
    mutable Fresh<uint64_t, &NextLayoutStamp> layoutStamp_;
    Fresh<Canvas*> canvas_;
    Fresh<CanvasGroup*> group_;
    Fresh<Graphic*> graphic_;
};

namespace ui {
/// The transform as a RectTransform, or null when it is a plain Transform.
inline RectTransform* AsRect(Transform* t) { return t && t->isRect() ? static_cast<RectTransform*>(t) : nullptr; }
inline const RectTransform* AsRect(const Transform* t) {
    return t && t->isRect() ? static_cast<const RectTransform*>(t) : nullptr;
}
}  // namespace ui

}  // namespace engine
