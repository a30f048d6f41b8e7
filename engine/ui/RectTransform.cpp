/*
 * Computes rectangles from anchors, pivot and size, and keeps each transform's local position in
 * step with its anchored position. Layout places one element in its parent's rectangle and returns
 * its own, which LayoutChildren hands down the tree. Code may also move the transform directly:
 * written_ holds the x, y that layout last stored, and a differing local position is taken as such
 * a move and converted to an anchored position. Setters therefore absorb outside moves before
 * changing whatever that conversion depends on.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

ENGINE_REGISTER(RectTransform)

namespace {
constexpr int kMaxDepth = 64;
}

void RectTransform::Describe(FieldVisitor& v) {
    Super::Describe(v);
    v("anchorMin", anchorMin_);
    v("anchorMax", anchorMax_);
    v("pivot", pivot_);
    v("sizeDelta", sizeDelta_);
    v("anchoredPosition", anchoredPosition_);
}

void RectTransform::OnValidate() {
    Super::OnValidate();
    // Authored values: the anchored position wins over the x, y of an authored position.
    written_ = Vector2(localPosition());
    TouchLayout();
    if (canvas_) canvas_->DropFit();
}

// The result is in the element's own space, with the pivot at the origin. Anchors 0 to 1 in a
// parent 200 wide with a size delta of -20 give a width of 180; a pivot of 0.5 puts x at -90.
ui::Rect RectTransform::RectIn(const ui::Rect& parent) const {
    Vector2 size = (anchorMax_ - anchorMin_) * parent.size() + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// The point in the parent's space that anchoredPosition is measured from. For a parent from -100
// to 100, anchors 0.25 and 0.75 lie at -50 and 50, and a pivot of 0.5 gives 0.
Vector2 RectTransform::AnchorReference(const ui::Rect& parent) const {
    Vector2 lo = parent.min() + anchorMin_ * parent.size();
    Vector2 hi = parent.min() + anchorMax_ * parent.size();
    return lo + (hi - lo) * pivot_;
}

ui::Rect RectTransform::ParentRect() const {
    if (const RectTransform* p = ui::AsRect(parent())) return p->rect();
    return {};
}

void RectTransform::TakeExternalMove(const ui::Rect& parentRect) const {
    Vector2 local(localPosition());
    if (local == written_) return;
    anchoredPosition_ = local - AnchorReference(parentRect);
    written_ = local;
    TouchLayout();
}

ui::Rect RectTransform::Layout(const ui::Rect& parentRect) {
    TakeExternalMove(parentRect);
    Vector2 want = AnchorReference(parentRect) + anchoredPosition_;
    const Vector3& local = localPosition();
    // Written only when it differs; z is not part of the layout and is kept.
    if (want.x != local.x || want.y != local.y) SetLocalPosition({want.x, want.y, local.z});
    if (written_ != want) {
        written_ = want;
        TouchLayout();
    }
    return RectIn(parentRect);
}

void RectTransform::LayoutChildren(const ui::Rect& ownRect) {
    // A child without a RectTransform is skipped together with everything below it.
    for (Transform* child : children())
        if (RectTransform* c = ui::AsRect(child)) c->LayoutChildren(c->Layout(ownRect));
}

void RectTransform::Relayout() { LayoutChildren(Layout(ParentRect())); }

ui::Rect RectTransform::rect() const {
    if (canvas_) canvas_->RefreshLayout();
    return RectIn(ParentRect());
}

void RectTransform::SetAnchorMin(const Vector2& v) { SetAnchors(v, anchorMax_); }
void RectTransform::SetAnchorMax(const Vector2& v) { SetAnchors(anchorMin_, v); }

void RectTransform::SetAnchors(const Vector2& min, const Vector2& max) {
    if (min == anchorMin_ && max == anchorMax_) return;
    // Must come before the new anchors are stored, as an outside move is converted using the old
    // ones.
    TakeExternalMove(ParentRect());
    anchorMin_ = min;
    anchorMax_ = max;
    TouchLayout();
    if (canvas_) canvas_->DropFit();
    Relayout();
}

void RectTransform::SetPivot(const Vector2& v) {
    if (v == pivot_) return;
    TakeExternalMove(ParentRect());
    pivot_ = v;
    TouchLayout();
    if (canvas_) canvas_->DropFit();
    Relayout();
}

void RectTransform::SetSizeDelta(const Vector2& v) {
    if (v == sizeDelta_) return;
    sizeDelta_ = v;
    TouchLayout();
    if (canvas_) canvas_->DropFit();
    // The element's own position does not depend on its size delta, so only the children need
    // laying out again.
    LayoutChildren(RectIn(ParentRect()));
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    int i = axis == RectAxis::Horizontal ? 0 : 1;
    ui::Rect parent = ParentRect();
    Vector2 sd = sizeDelta_;
    // Solves RectIn for the size delta: a size of 50 with anchors 0 to 1 in a parent 200 wide
    // gives -150.
    sd[i] = size - (anchorMax_[i] - anchorMin_[i]) * parent.size()[i];
    SetSizeDelta(sd);
}

Vector2 RectTransform::anchoredPosition() const {
    TakeExternalMove(ParentRect());
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(const Vector2& v) {
    ui::Rect parent = ParentRect();
    // Brings written_ up to date first; otherwise Layout would find the pending outside move and
    // overwrite v with it.
    TakeExternalMove(parent);
    anchoredPosition_ = v;
    TouchLayout();
    Layout(parent);
}

Vector3 RectTransform::anchoredPosition3D() const {
    Vector2 a = anchoredPosition();
    return {a.x, a.y, localPosition().z};
}

void RectTransform::SetAnchoredPosition3D(const Vector3& v) {
    ui::Rect parent = ParentRect();
    TakeExternalMove(parent);
    anchoredPosition_ = {v.x, v.y};
    TouchLayout();
    const Vector3& local = localPosition();
    if (local.z != v.z) {
        // Leaves x and y alone, so that Layout does not mistake this write for an outside move.
        SetLocalPosition({local.x, local.y, v.z});
    }
    Layout(parent);
}

ui::Rect RectTransform::LayoutChain() {
    // Top-down through the ancestors, so every world matrix on the way is current.
    RectTransform* chain[kMaxDepth];
    int n = 0;
    // Collects from this element upwards, stopping at the first parent that is not a RectTransform
    // or at 64 entries; the loop below walks it backwards.
    for (RectTransform* t = this; t && n < kMaxDepth; t = ui::AsRect(t->parent())) chain[n++] = t;
    RectTransform* top = chain[n - 1];
    if (top->canvas_) top->canvas_->RefreshLayout();
    ui::Rect r = top->ParentRect();
    for (int i = n - 1; i >= 0; --i) r = chain[i]->Layout(r);
    return r;
}

void RectTransform::UpdateLayout() { LayoutChildren(LayoutChain()); }

void RectTransform::GetWorldCorners(Vector3 (&corners)[4]) const {
    // The const_cast is needed because the ancestors are laid out first, which may write their
    // positions. Corners run from bottom left to top left, top right and bottom right.
    ui::Rect r = const_cast<RectTransform*>(this)->LayoutChain();
    corners[0] = TransformPoint({r.x, r.y, 0});
    corners[1] = TransformPoint({r.x, r.y + r.height, 0});
    corners[2] = TransformPoint({r.x + r.width, r.y + r.height, 0});
    corners[3] = TransformPoint({r.x + r.width, r.y, 0});
}

}  // namespace engine
