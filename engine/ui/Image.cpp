#include "engine/ui/Image.h"

#include "engine/render/Sprite.h"

namespace engine {

ENGINE_REGISTER(Image)

void Image::Describe(FieldVisitor& v) {
    Super::Describe(v);
    // A broken picture file costs that picture: the image draws in its plain colour.
    v.Field("sprite", &sprite, LeftEmptyWhenBroken<decltype(sprite)>());
    v("type", type);
    v("fillMethod", fillMethod);
    v("fillAmount", fillAmount);
    v("preserveAspect", preserveAspect);
}

}  // namespace engine
