/*
 * Turns a local center and radius into a sphere in world space for trigger contacts, and makes a
 * negative radius positive on validation.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

ENGINE_REGISTER(SphereCollider)

void SphereCollider::Describe(FieldVisitor& v) {
    Super::Describe(v);
    v("center", center);
    v("radius", radius);
}

void SphereCollider::OnValidate() {
    if (radius >= 0) return;
    Log::Warningf("SphereCollider on '{}': radius {} is negative; its magnitude is used",
                  gameObject() ? gameObject()->name() : name(), radius);
    // A radius of -0.5 becomes 0.5; zero has already returned above.
    radius = std::abs(radius);
}

WorldShape SphereCollider::ComputeWorldShape() const {
    return WorldShape::Sphere(transform()->localToWorldMatrix(), center, radius);
}

}  // namespace engine
