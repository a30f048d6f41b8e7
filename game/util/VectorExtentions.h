#pragma once
#include <algorithm>

#include "engine/core/Math.h"

namespace Pellora {

namespace Vector2Extentions {
inline engine::Vector3 GetVector3AsXY(const engine::Vector2& v) { return {v.x, v.y, 0.0f}; }
inline engine::Vector3 GetVector3AsXZ(const engine::Vector2& v) { return {v.x, 0.0f, v.y}; }
inline float GetMin(const engine::Vector2& v) { return std::min(v.x, v.y); }
inline float GetMax(const engine::Vector2& v) { return std::max(v.x, v.y); }
/// The vector is a range given in either order; both ends count.
inline bool IsInBetween(const engine::Vector2& v, float value) { return GetMin(v) <= value && value <= GetMax(v); }
}  // namespace Vector2Extentions

namespace Vector3Extentions {
inline engine::Vector2 GetVector2AsXY(const engine::Vector3& v) { return {v.x, v.y}; }
inline engine::Vector2 GetVector2AsXZ(const engine::Vector3& v) { return {v.x, v.z}; }
inline engine::Vector3 ZeroX(engine::Vector3 v) { return v.x = 0.0f, v; }
inline engine::Vector3 ZeroY(engine::Vector3 v) { return v.y = 0.0f, v; }
inline engine::Vector3 ZeroZ(engine::Vector3 v) { return v.z = 0.0f, v; }
}  // namespace Vector3Extentions

namespace QuaternionExtentions {
/// Clamps each axis angle (2 atan(q.a / q.w), degrees) into [boundsMin.a, boundsMax.a]. The result
/// has w = 1 and is not normalised.
engine::Quaternion ClampRotation(const engine::Quaternion& q, const engine::Vector3& boundsMin,
                                 const engine::Vector3& boundsMax);
}  // namespace QuaternionExtentions

}  // namespace Pellora
