#pragma once
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
    ENGINE_OBJECT(SphereCollider, Collider, "engine.SphereCollider")
public:
    void Describe(FieldVisitor& v) override;
    void OnValidate() override;
    WorldShape ComputeWorldShape() const override;
    ShapeInputs shapeInputs() const override { return {center, {radius, 0, 0}}; }

    /// In the object's local space; the radius scales with the object's largest axis scale.
    Vector3 center{0, 0, 0};
    float radius = 0.5f;
};

}  // namespace engine
