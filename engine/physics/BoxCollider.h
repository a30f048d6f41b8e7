/*
 * Declares a box-shaped collider whose world shape follows the object's transform.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
    ENGINE_OBJECT(BoxCollider, Collider, "engine.BoxCollider")
public:
    void Describe(FieldVisitor& v) override;
    void OnValidate() override;
    WorldShape ComputeWorldShape() const override;
    // Must hold every field ComputeWorldShape reads, or changing one at rest would leave the old
    // shape in use.
    ShapeInputs shapeInputs() const override { return {center, size}; }

    /// In the object's local space.
    Vector3 center{0, 0, 0};
    Vector3 size{1, 1, 1};
};

}  // namespace engine
