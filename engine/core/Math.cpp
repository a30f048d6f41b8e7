#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine::math {

namespace {
// glm::angleAxis, without the sine and cosine for a zero angle (most Euler turns leave two axes
// at 0): sin(+-0) is +-0 and cos(+-0) is 1, so the quaternion is the same to the bit.
Quaternion AxisTurn(float radians, const Vector3& axis) {
    if (radians == 0.0f) return Quaternion(1.0f, axis * radians);
    return glm::angleAxis(radians, axis);
}
}  // namespace

Quaternion Euler(const Vector3& d) {
    Quaternion qx = AxisTurn(d.x * Deg2Rad, Vector3{1, 0, 0});
    Quaternion qy = AxisTurn(d.y * Deg2Rad, Vector3{0, 1, 0});
    Quaternion qz = AxisTurn(d.z * Deg2Rad, Vector3{0, 0, 1});
    return qy * qx * qz;
}

static float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 360.0f - 1e-4f) a = 0.0f;
    return a;
}

Vector3 EulerAngles(const Quaternion& qin) {
    // R = Ry * Rx * Rz; read the angles back from the rotation matrix.
    glm::mat3 m = glm::mat3_cast(glm::normalize(qin));
    // glm is column-major: m[col][row].
    float sx = -m[2][1];
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold all of the remaining turn into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {Wrap360(x * Rad2Deg), Wrap360(y * Rad2Deg), Wrap360(z * Rad2Deg)};
}

Quaternion Identity() { return Quaternion{1, 0, 0, 0}; }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
Color Lerp(const Color& a, const Color& b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Clamp01(t); }
float DeltaAngle(float current, float target) {
    float d = std::fmod(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}
float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8.0f);
}
}  // namespace engine::math
