/*
 * Links an enabled group to its rectangle, and combines the linked groups from a transform up to
 * the top of its hierarchy into one state.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIObject.h"

namespace engine {

ENGINE_REGISTER(CanvasGroup)

void CanvasGroup::Describe(FieldVisitor& v) {
    Super::Describe(v);
    v("alpha", alpha);
    v("interactable", interactable);
    v("blocksRaycasts", blocksRaycasts);
}

void CanvasGroup::Awake() { ui::EnsureRectTransform(*gameObject()); }

void CanvasGroup::OnEnable() {
    if (RectTransform* rt = ui::AsRect(transform())) rt->group_ = this;
}

void CanvasGroup::OnDisable() {
    // Leaves the link alone when another group holds it by now.
    if (RectTransform* rt = ui::AsRect(transform()); rt && rt->group_ == this) rt->group_ = nullptr;
}

namespace ui {
void GroupState::Apply(const CanvasGroup& g) {
    // NaN reads as transparent.
    alpha *= g.alpha >= 0 ? std::min(g.alpha, 1.0f) : 0.0f;
    interactable = interactable && g.interactable;
    blocksRaycasts = blocksRaycasts && g.blocksRaycasts;
}

GroupState GroupsAt(const Transform& t) {
    GroupState s;
    // Starts at `t` itself: alpha 0.5 under a group of 0.5 gives 0.25, and with no groups the
    // defaults remain.
    for (const Transform* p = &t; p; p = p->parent())
        if (const RectTransform* rt = AsRect(p); rt && rt->canvasGroup()) s.Apply(*rt->canvasGroup());
    return s;
}
}  // namespace ui

}  // namespace engine
