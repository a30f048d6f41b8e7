#include "game/ui/popups/ToggleStateLabel.h"

ENGINE_REGISTER(Pellora::Systems::PopUps::ToggleStateLabel)

namespace Pellora::Systems::PopUps {

void ToggleStateLabel::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("toggle", toggle);
    v("label", label);
    v("onText", onText);
    v("offText", offText);
}

void ToggleStateLabel::OnEnable() {
    shown_ = -1;
    if (toggle) Show(toggle->isOn());
}

// A look per frame rather than a listener: a toggle set without notifying tells nobody.
void ToggleStateLabel::LateUpdate() {
    if (toggle && (toggle->isOn() ? 1 : 0) != shown_) Show(toggle->isOn());
}

void ToggleStateLabel::Show(bool on) {
    shown_ = on ? 1 : 0;
    if (label) label->text = on ? onText : offText;
}

}  // namespace Pellora::Systems::PopUps
