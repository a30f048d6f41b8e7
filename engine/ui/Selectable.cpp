/*
 * Shared base behaviour of pointer controls: it makes sure of a rectangle on waking and decides
 * whether input counts.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIObject.h"

namespace engine {

void Selectable::Describe(FieldVisitor& v) {
    Super::Describe(v);
    v("interactable", interactable);
}

void Selectable::Awake() { ui::EnsureRectTransform(*gameObject()); }

// Worked out afresh on each call, so a change in a group above needs no notification here.
bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && ui::GroupsAt(*transform()).interactable;
}

RectTransform* Selectable::rectTransform() const { return ui::AsRect(transform()); }

}  // namespace engine
