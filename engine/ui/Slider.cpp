/*
 * Holds a number within a range and mirrors it in the anchors of a fill and a handle. Pointer
 * presses and drags become a fraction of the slider's own rectangle, then a value, and take the
 * same path as SetValue: clamp, compare, store, redraw, notify. Validation and enabling refresh
 * the visuals without notifying.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIGeometry.h"

namespace engine {

ENGINE_REGISTER(Slider)

namespace {
bool Reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }
int AxisOf(SliderDirection d) { return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft ? 0 : 1; }
}  // namespace

void Slider::Describe(FieldVisitor& v) {
    Super::Describe(v);
    v("minValue", minValue_);
    v("maxValue", maxValue_);
    v("wholeNumbers", wholeNumbers_);
    v("value", value_);
    v("direction", direction);
    v("fillRect", fillRect);
    v("handleRect", handleRect);
}

void Slider::OnValidate() {
    value_ = Clamp(value_);
    UpdateVisuals();
}

void Slider::OnEnable() { UpdateVisuals(); }

float Slider::Clamp(float v) const {
    if (std::isnan(v)) {
        Log::Warningf("Slider '{}': ignoring a value that is not a number", name());
        return value_;
    }
    // The bounds may be given in reverse; std::clamp requires them in order.
    float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    v = std::clamp(v, lo, hi);
    return wholeNumbers_ ? std::round(v) : v;
}

void Slider::SetMinValue(float v) {
    minValue_ = v;
    Set(value_, true);
    // Set returns early when the value stays the same, yet the new range still moves the fill:
    // value 1 goes from full to half when the maximum goes from 1 to 2.
    UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
    maxValue_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole) {
    wholeNumbers_ = whole;
    Set(value_, true);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
    float next = Clamp(v);
    // Compared after clamping, so dragging on past an end does not notify again.
    if (next == value_) return;
    value_ = next;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
    // Avoids dividing by zero. A reversed range still works: from 10 to 0, the value 2.5 gives
    // 0.75.
    if (minValue_ == maxValue_) return 0;
    return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue_ + (maxValue_ - minValue_) * t); }

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    int axis = AxisOf(direction);
    bool reversed = Reversed(direction);
    if (RectTransform* fill = fillRect.get()) {
        Vector2 lo{0, 0}, hi{1, 1};
        // At t 0.25 a reversed fill spans 0.75 to 1, a plain one 0 to 0.25.
        if (reversed) lo[axis] = 1 - t;
        else hi[axis] = t;
        fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 lo{0, 0}, hi{1, 1};
        lo[axis] = hi[axis] = reversed ? 1 - t : t;
        handle->SetAnchors(lo, hi);
    }
}

void Slider::SetFromPointer(const Vector2& screen) {
    RectTransform* rt = rectTransform();
    Vector2 local;
    if (!rt || !IsInteractable() || !ui::ScreenPointToLocalPoint(*rt, screen, local)) return;
    ui::Rect r = rt->rect();
    int axis = AxisOf(direction);
    float extent = r.size()[axis];
    // Written as a negation so that a NaN extent is turned away too.
    if (!(extent > 0)) return;
    // Local coordinates start at the pivot, hence the subtraction: with width 200 and a centred
    // pivot, local x 50 gives (50 + 100) / 200 = 0.75.
    float t = std::clamp((local[axis] - r.min()[axis]) / extent, 0.0f, 1.0f);
    SetNormalizedValue(Reversed(direction) ? 1 - t : t);
}

void Slider::OnPointerDown(const PointerEventData& data) { SetFromPointer(data.position); }
void Slider::OnDrag(const PointerEventData& data) { SetFromPointer(data.position); }

}  // namespace engine
