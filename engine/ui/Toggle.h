#pragma once
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Listener.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;

/// An on/off switch flipped by a click while interactable.
class Toggle : public Selectable, public IPointerClickHandler {
    ENGINE_OBJECT(Toggle, Selectable, "engine.Toggle")
public:
    /// Gets the new value; runs only when the value changes.
    ui::ListenerList<bool> onValueChanged;
    /// Shown (enabled) while the toggle is on.
    Ref<Graphic> graphic;

    void Describe(FieldVisitor& v) override;
    void OnValidate() override;
    void OnEnable() override;
    void OnPointerClick(const PointerEventData& data) override;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

private:
    void ShowGraphic();
    bool isOn_ = true;
};

}  // namespace engine
