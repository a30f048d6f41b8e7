/*
 * Turns a local center and size into a box in world space for trigger contacts, and makes negative
 * sizes positive on validation.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

ENGINE_REGISTER(BoxCollider)

void BoxCollider::Describe(FieldVisitor& v) {
    Super::Describe(v);
    v("center", center);
    v("size", size);
}

void BoxCollider::OnValidate() {
    if (size.x >= 0 && size.y >= 0 && size.z >= 0) return;
    Log::Warningf("BoxCollider on '{}': size ({}, {}, {}) has a negative component; its magnitude is used",
                  gameObject() ? gameObject()->name() : name(), size.x, size.y, size.z);
    // Only signs change: (-2, 1, 3) becomes (2, 1, 3), and a zero component stays zero.
    size = glm::abs(size);
}

WorldShape BoxCollider::ComputeWorldShape() const {
    return WorldShape::Box(transform()->localToWorldMatrix(), center, size);
}

}  // namespace engine
