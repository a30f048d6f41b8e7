#pragma once
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Listener.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// A value between a minimum and a maximum, shown by a fill (and a handle), set by dragging over it
/// while interactable.
class Slider : public Selectable, public IPointerDownHandler, public IDragHandler {
    ENGINE_OBJECT(Slider, Selectable, "engine.Slider")
public:
    /// Gets the new value; runs only when the value changes.
    ui::ListenerList<float> onValueChanged;
    /// Stretched from the start up to the value (its anchors are set).
    Ref<RectTransform> fillRect;
    /// Placed at the value (its anchors are set).
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;

    void Describe(FieldVisitor& v) override;
    void OnValidate() override;
    void OnEnable() override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool whole);

    float value() const { return value_; }
    /// Clamped to the range (and rounded with whole numbers).
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    /// 0 at the minimum, 1 at the maximum.
    float normalizedValue() const;
    void SetNormalizedValue(float t);

private:
    float Clamp(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(const Vector2& screen);

    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
};

}  // namespace engine

ENGINE_ENUM(engine::SliderDirection, {engine::SliderDirection::LeftToRight, "LeftToRight"},
            {engine::SliderDirection::RightToLeft, "RightToLeft"}, {engine::SliderDirection::BottomToTop, "BottomToTop"},
            {engine::SliderDirection::TopToBottom, "TopToBottom"})
