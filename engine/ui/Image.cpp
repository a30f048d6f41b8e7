#include "engine/ui/Image.h"

#include "engine/render/Sprite.h"

namespace engine {

ENGINE_REGISTER(Image)

void Image::Describe(FieldVisitor& v) {
    Super::Describe(v);
    v("sprite", sprite);
    v("type", type);
    v("fillMethod", fillMethod);
    v("fillAmount", fillAmount);
    v("preserveAspect", preserveAspect);
}

}  // namespace engine
