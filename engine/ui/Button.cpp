#include "engine/ui/Button.h"

namespace engine {

ENGINE_REGISTER(Button)

void Button::Describe(FieldVisitor& v) {
    Super::Describe(v);
    v("onClick", clickTargets);
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

void Button::Press() {
    if (!IsInteractable()) return;
    // By index: a target may change this list (Invoke reads nothing of the entry after the call),
    // or destroy this button at once.
    RefBase self(this);
    for (size_t i = 0; self && i < clickTargets.size(); ++i) World::Guard([&] { clickTargets[i].Invoke(); });
    if (self) onClick.Invoke();
}

}  // namespace engine
