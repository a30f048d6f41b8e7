#pragma once
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine {

// World-space writes and reads of a transform that is placed every frame (a rig camera, an
// object that follows another), through what its parent's pose gives: the inverse matrix and the
// rotation, each worked out when first needed and again only once the parent's pose stamp has
// changed. Each call gives what the Transform call it stands for gives, to the bit (the same
// operations on the same values); a position write that would not change the transform's
// position leaves it alone, so that it is not marked moved.
class ParentPose {
public:
    /// As Transform::SetPosition.
    void SetPosition(Transform& t, const Vector3& world);
    /// As Transform::SetRotation.
    void SetRotation(Transform& t, const Quaternion& world);
    /// As Transform::rotation().
    Quaternion Rotation(const Transform& t);

private:
    /// The parent of `t`, with what is kept of it still current; null without a parent.
    const Transform* Take(const Transform& t);
    void TakeRotation(const Transform& parent);

    const Transform* parent_ = nullptr;
    uint64_t stamp_ = 0;
    bool haveToLocal_ = false;
    bool haveRotation_ = false;
    bool haveProduct_ = false;
    Matrix4 toLocal_{1.0f};
    Quaternion rotation_{1, 0, 0, 0};
    Quaternion inverseRotation_{1, 0, 0, 0};
    // Rotation(): the world rotation made from `productOf_`, the local rotation asked last.
    Quaternion product_{1, 0, 0, 0};
    Quaternion productOf_{1, 0, 0, 0};
};

}  // namespace engine
