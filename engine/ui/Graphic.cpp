/*
 * Ties a drawable component to the RectTransform on its object, which holds one graphic at a time,
 * and answers which canvas, alpha and batching key apply to it.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIObject.h"

namespace engine {

void Graphic::Describe(FieldVisitor& v) {
    Super::Describe(v);
    v("color", color);
    v("raycastTarget", raycastTarget);
}

void Graphic::Awake() { ui::EnsureRectTransform(*gameObject()); }

void Graphic::OnEnable() {
    type_ = &Type();
    // Keeps the address of the member, not the sprite, so a sprite assigned later is picked up.
    // The match is exact: classes derived from Image batch by type, as in TextureNow.
    if (type_ == &Image::StaticType()) sprite_ = &static_cast<Image*>(this)->sprite;
    RectTransform* rt = rectTransform();
    if (!rt) return;
    if (rt->graphic_ && rt->graphic_ != this)
        Log::Warningf("'{}' has more than one graphic enabled; only the last one is drawn", gameObject()->name());
    rt->graphic_ = this;
}

void Graphic::OnDisable() {
    // A graphic that was replaced by a later one must not clear its successor.
    if (RectTransform* rt = rectTransform(); rt && rt->graphic_ == this) rt->graphic_ = nullptr;
}

RectTransform* Graphic::rectTransform() const { return ui::AsRect(transform()); }

Canvas* Graphic::canvas() const {
    for (Transform* t = transform(); t; t = t->parent())
        if (RectTransform* rt = ui::AsRect(t); rt && rt->canvas()) return rt->canvas();
    return nullptr;
}

const void* Graphic::TextureNow() const {
    if (&Type() == &Image::StaticType()) return static_cast<const Image*>(this)->sprite.get();
    // The type's address serves as the key, so graphics of one type share it.
    return &Type();
}

float Graphic::EffectiveAlpha() const { return color.a * ui::GroupsAt(*transform()).alpha; }

}  // namespace engine
