#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/physics/WorldShape.h"

namespace engine {

class TriggerWorld;

// A shape that takes part in trigger contacts while it is enabled on an active object. A pair of
// colliders, at least one of them a trigger, sends OnTriggerEnter and OnTriggerExit to every
// live component of both objects, with the other collider as the argument. Two colliders of the
// same object never touch each other.
class Collider : public Component {
    ENGINE_OBJECT(Collider, Component, "engine.Collider")
public:
    Collider() = default;
    void Describe(FieldVisitor& v) override;

    bool isTrigger = false;

    /// The shape in world space, from the transform as it stands now.
    virtual WorldShape ComputeWorldShape() const = 0;

    /// What the shape is made from besides the transform's pose: the trigger world takes a new
    /// shape only when the pose or one of these changed.
    struct ShapeInputs {
        Vector3 center{0, 0, 0};
        Vector3 size{0, 0, 0};  ///< a sphere's radius in x
    };
    virtual ShapeInputs shapeInputs() const = 0;

    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

private:
    friend class TriggerWorld;
    Fresh<int, -1> proxy_;  // slot in the trigger world while registered
    Fresh<int> queued_;     // undelivered contact events naming this collider
};

}  // namespace engine
