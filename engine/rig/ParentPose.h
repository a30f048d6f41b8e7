#pragma once
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine {

// World-space writes and reads of a transform that is placed every frame (a rig camera), through
// what its parent's pose gives: the inverse matrix and the rotation, worked out again only when
// the parent's pose stamp changes. Each call gives what the Transform call it stands for gives,
// to the bit (the same operations on the same values), and a write that would not change the
// transform's values leaves it alone, so that it is not marked moved.
class ParentPose {
public:
    /// As Transform::SetPosition.
    void SetPosition(Transform& t, const Vector3& world);
    /// As Transform::SetRotation.
    void SetRotation(Transform& t, const Quaternion& world);
    /// As Transform::rotation().
    Quaternion Rotation(const Transform& t);

private:
    /// False without a parent.
    bool Take(const Transform& t);

    const Transform* parent_ = nullptr;
    uint64_t stamp_ = 0;
    Matrix4 toLocal_{1.0f};
    Quaternion rotation_{1, 0, 0, 0};
    Quaternion inverseRotation_{1, 0, 0, 0};
};

}  // namespace engine
