/*
 * Converts between world and local values through a cached copy of the parent's pose. Each call
 * starts with Take(), which refreshes the cache if the parent or its stamp differs; without a
 * parent, world and local are the same.
 */
#include "engine/rig/ParentPose.h"

#include <cstring>

namespace engine {
namespace {
template <class T>
bool SameBits(const T& a, const T& b) {
    // Compares bits, so 0 and -0 count as different and the write goes through.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

bool ParentPose::Take(const Transform& t) {
    const Transform* parent = t.parent();
    if (!parent) return false;
    const uint64_t stamp = parent->poseStamp();
    // parent_ starts null, so the first parent found fills the cache whatever its stamp.
    if (parent != parent_ || stamp != stamp_) {
        parent_ = parent;
        stamp_ = stamp;
        toLocal_ = parent->worldToLocalMatrix();
        rotation_ = parent->rotation();
        inverseRotation_ = glm::inverse(rotation_);
    }
    return true;
}

void ParentPose::SetPosition(Transform& t, const Vector3& world) {
    // Transform::SetPosition: the parent's InverseTransformPoint.
    const Vector3 local = Take(t) ? Vector3(toLocal_ * Vector4(world, 1)) : world;
    if (!SameBits(local, t.localPosition())) t.SetLocalPosition(local);
}

void ParentPose::SetRotation(Transform& t, const Quaternion& world) {
    // Transform::SetRotation: normalised in SetLocalRotation, as there.
    const Quaternion local = Take(t) ? inverseRotation_ * world : world;
    // The comparison needs the normalised value, as that is what the transform holds. The raw one
    // is passed on so that it is normalised once, not twice.
    const Quaternion normalised = glm::normalize(local);
    if (!SameBits(normalised, t.localRotation())) t.SetLocalRotation(local);
}

Quaternion ParentPose::Rotation(const Transform& t) {
    return Take(t) ? rotation_ * t.localRotation() : t.localRotation();
}

}  // namespace engine
