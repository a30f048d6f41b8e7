/*
 * Flips a stored flag on clicks and shows it by enabling or disabling a graphic.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace engine {

ENGINE_REGISTER(Toggle)

void Toggle::Describe(FieldVisitor& v) {
    Super::Describe(v);
    v("isOn", isOn_);
    v("graphic", graphic);
}

void Toggle::OnValidate() { ShowGraphic(); }
void Toggle::OnEnable() { ShowGraphic(); }

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    // State and graphic are updated before listeners run, so a listener that reads the toggle sees
    // the new value.
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

}  // namespace engine
