#pragma once
#include <cmath>

#include "engine/core/Math.h"

namespace engine {

/// An axis-aligned box.
struct Bounds {
    Vector3 center{0, 0, 0};
    Vector3 extents{0, 0, 0};  ///< half the size

    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    static Bounds FromMinMax(const Vector3& lo, const Vector3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    void Encapsulate(const Vector3& p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }
    /// The box that holds this one carried by `m` (an affine matrix).
    Bounds Transformed(const Matrix4& m) const {
        // std::fabs is one mask per component; glm::abs compares and branches.
        auto absOf = [](const Vector4& c) { return Vector3{std::fabs(c.x), std::fabs(c.y), std::fabs(c.z)}; };
        return {Vector3(m * Vector4(center, 1.0f)),
                absOf(m[0]) * extents.x + absOf(m[1]) * extents.y + absOf(m[2]) * extents.z};
    }
    bool Contains(const Vector3& p) const {
        Vector3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
};

}  // namespace engine
