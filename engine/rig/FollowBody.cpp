/*
 * Moves a camera towards its follow target plus an offset. The first move after Snap(), a lost
 * target or a change of target jumps to the goal. Later moves close a share of the gap on each
 * axis, worked out by DampFraction() and kept until the damping or the delta changes.
 */
#include "engine/rig/FollowBody.h"

#include <cmath>
#include <cstring>

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/rig/VirtualCamera.h"

namespace engine {

ENGINE_REGISTER(FollowBody)

namespace {
const float kLogHundred = std::log(100.0f);  // 99% of the gap closed after `damping` seconds
}

void FollowBody::Describe(FieldVisitor& v) {
    Super::Describe(v);
    v("followOffset", followOffset_);
    v("xDamping", damping_.x);
    v("yDamping", damping_.y);
    v("zDamping", damping_.z);
}

// The gap left shrinks by exp(-ln(100) * dt / damping): with damping 1 and dt 0.5 that is 0.1, so
// 0.9 is closed, and two such steps leave 0.01, just as one full second does. Zero damping is
// tested first, so a rigid axis follows even when no time passes.
float FollowBody::DampFraction(float damping, float deltaTime) {
    if (damping <= 0.0f) return 1.0f;
    if (deltaTime <= 0.0f) return 0.0f;
    return 1.0f - std::exp(-kLogHundred * deltaTime / damping);
}

void FollowBody::MoveCamera(VirtualCamera& camera, float deltaTime) {
    Transform* target = camera.follow();
    if (!target) {
        // Whichever target comes next is then joined at once, even the same one.
        placed_ = false;
        return;
    }
    Transform* self = camera.transform();
    Vector3 goal = target->position() + followOffset_;
    if (!placed_ || placedFor_.get() != target) {
        placed_ = true;
        placedFor_ = target;
        camera.parentPose().SetPosition(*self, goal);
        return;
    }
    // The fractions hang on the damping and the frame's delta alone: steady frames reuse them.
    if (!fractionsTaken_ || std::memcmp(&damping_, &fractionsFor_, sizeof damping_) != 0 ||
        std::memcmp(&deltaTime, &fractionsDelta_, sizeof deltaTime) != 0) {
        for (int axis = 0; axis < 3; ++axis) fractions_[axis] = DampFraction(damping_[axis], deltaTime);
        fractionsFor_ = damping_;
        fractionsDelta_ = deltaTime;
        fractionsTaken_ = true;
    }
    Vector3 p = self->position();
    Vector3 gap = goal - p;
    for (int axis = 0; axis < 3; ++axis) p[axis] += gap[axis] * fractions_[axis];
    camera.parentPose().SetPosition(*self, p);
}

}  // namespace engine
