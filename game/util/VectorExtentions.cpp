/*
 * Limits a rotation axis by axis, working on the ratio of each vector component to w.
 */
#include "game/util/VectorExtentions.h"

#include <cmath>

namespace Pellora::QuaternionExtentions {

namespace {
// Dividing by w makes q and -q agree. With a equal to w the angle is 90 degrees; a hi of 60 then
// gives tan(30 degrees), about 0.577.
float ClampAxis(float a, float w, float lo, float hi) {
    float angle = 2.0f * engine::math::Rad2Deg * std::atan(a / w);
    angle = std::clamp(angle, lo, hi);
    return std::tan(0.5f * engine::math::Deg2Rad * angle);
}
}  // namespace

engine::Quaternion ClampRotation(const engine::Quaternion& q, const engine::Vector3& boundsMin,
                                 const engine::Vector3& boundsMax) {
    engine::Quaternion r;
    r.x = ClampAxis(q.x, q.w, boundsMin.x, boundsMax.x);
    r.y = ClampAxis(q.y, q.w, boundsMin.y, boundsMax.y);
    r.z = ClampAxis(q.z, q.w, boundsMin.z, boundsMax.z);
    r.w = 1.0f;
    return r;
}

}  // namespace Pellora::QuaternionExtentions
