/*
 * Keeps a directional light registered with its world's render module while it is enabled, and
 * reads its direction from the transform, so turning the object turns the light.
 */
#include "engine/render/Light.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/RenderModule.h"

namespace engine {

ENGINE_REGISTER(Light)

void Light::Describe(FieldVisitor& v) {
    Super::Describe(v);
    v("color", color);
    v("intensity", intensity);
}

void Light::OnEnable() { RenderModule::Of(world()).Register(*this); }
void Light::OnDisable() {
    if (auto* module = world().FindModule<RenderModule>()) module->Unregister(*this);
}

Vector3 Light::direction() const { return transform()->forward(); }

}  // namespace engine
