#include "engine/core/ParentPose.h"

namespace engine {
const Transform* ParentPose::Take(const Transform& t) {
    const Transform* parent = t.parent();
    if (!parent) return nullptr;
    const uint64_t stamp = parent->poseStamp();
    if (parent != parent_ || stamp != stamp_) {
        parent_ = parent;
        stamp_ = stamp;
        haveToLocal_ = haveRotation_ = haveProduct_ = false;
    }
    return parent;
}

void ParentPose::TakeRotation(const Transform& parent) {
    if (haveRotation_) return;
    rotation_ = parent.rotation();
    inverseRotation_ = glm::inverse(rotation_);
    haveRotation_ = true;
}

void ParentPose::SetPosition(Transform& t, const Vector3& world) {
    // Transform::SetPosition: the parent's InverseTransformPoint.
    Vector3 local = world;
    if (const Transform* parent = Take(t)) {
        if (!haveToLocal_) {
            toLocal_ = parent->worldToLocalMatrix();
            haveToLocal_ = true;
        }
        local = Vector3(toLocal_ * Vector4(world, 1));
    }
    t.SetLocalPosition(local);  // the same bits again are no move
}

void ParentPose::SetRotation(Transform& t, const Quaternion& world) {
    // Transform::SetRotation; SetLocalRotation normalises, as SetRotation does.
    Quaternion local = world;
    if (const Transform* parent = Take(t)) {
        TakeRotation(*parent);
        local = inverseRotation_ * world;
    }
    t.SetLocalRotation(local);
}

Quaternion ParentPose::Rotation(const Transform& t) {
    const Transform* parent = Take(t);
    if (!parent) return t.localRotation();
    TakeRotation(*parent);
    // A camera asks every frame, and as a rule neither it nor its rig has turned since.
    const Quaternion& local = t.localRotation();
    if (!haveProduct_ || !math::SameBits(local, productOf_)) {
        product_ = rotation_ * local;
        productOf_ = local;
        haveProduct_ = true;
    }
    return product_;
}

}  // namespace engine
