#pragma once
#include "engine/core/Math.h"

namespace engine {

/// A collider's shape in world space, as its transform stood when the shape was taken.
struct WorldShape {
    enum class Kind { Box, Sphere };
    Kind kind = Kind::Sphere;
    Vector3 center{0, 0, 0};
    /// Box: the three half-edge vectors, rotated and scaled (sheared under non-uniform parents).
    Vector3 halfAxes[3]{};
    float radius = 0;
    /// Axis-aligned bounds.
    Vector3 min{0, 0, 0};
    Vector3 max{0, 0, 0};

    static WorldShape Box(const Matrix4& localToWorld, const Vector3& center, const Vector3& size);
    /// The radius scales with the largest axis scale of the transform.
    static WorldShape Sphere(const Matrix4& localToWorld, const Vector3& center, float radius);
};

/// Touching counts as overlapping.
bool Overlaps(const WorldShape& a, const WorldShape& b);
/// Whether `a`, which went straight by `moved` (relative to `b`) to where it stands, touched `b`
/// anywhere on the way. Turning on the way is not followed: `a` keeps its orientation of now.
bool OverlapsSwept(const WorldShape& a, const Vector3& moved, const WorldShape& b);

}  // namespace engine
