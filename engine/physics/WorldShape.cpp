#include "engine/physics/WorldShape.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// A box flattened to zero along an axis keeps a sliver of thickness, so that separating-axis tests
// still see a proper volume and every half-axis has a direction.
constexpr float kThin = 1e-6f;

Vector3 AnyPerpendicular(const Vector3& v) {
    Vector3 a = std::abs(v.x) < 0.9f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
    return glm::normalize(glm::cross(v, a));
}

// Half-axes of at least kThin, each with a direction (a zero scale leaves a matrix column without
// one: it is taken from the other two columns).
void Thicken(const Matrix4& m, const Vector3& half, Vector3 (&axes)[3]) {
    Vector3 dir[3];
    float len[3];
    for (int i = 0; i < 3; ++i) {
        Vector3 column(m[i]);
        len[i] = glm::length(column);
        dir[i] = len[i] > 1e-12f ? column / len[i] : Vector3{0, 0, 0};
    }
    for (int i = 0; i < 3; ++i) {
        if (len[i] > 1e-12f) continue;
        const Vector3& p = dir[(i + 1) % 3];
        const Vector3& q = dir[(i + 2) % 3];
        Vector3 c = glm::cross(p, q);
        if (glm::dot(c, c) > 1e-12f)
            dir[i] = glm::normalize(c);
        else if (glm::dot(p, p) > 0)
            dir[i] = AnyPerpendicular(p);
        else if (glm::dot(q, q) > 0)
            dir[i] = AnyPerpendicular(q);
        else
            dir[i] = Vector3{i == 0 ? 1.0f : 0, i == 1 ? 1.0f : 0, i == 2 ? 1.0f : 0};
    }
    for (int i = 0; i < 3; ++i) axes[i] = dir[i] * std::max(half[i] * len[i], kThin);
}

bool SphereSphere(const WorldShape& a, const WorldShape& b) {
    float r = a.radius + b.radius;
    Vector3 d = a.center - b.center;
    return glm::dot(d, d) <= r * r;
}

// Closest point of the box to the sphere's centre. Exact for boxes whose half-axes are orthogonal
// (every box not sheared by a rotated child of a non-uniformly scaled parent).
bool SphereBox(const WorldShape& s, const WorldShape& b) {
    Vector3 d = s.center - b.center;
    Vector3 closest = b.center;
    for (const Vector3& h : b.halfAxes) {
        float len = glm::length(h);
        Vector3 u = h / len;
        closest += u * std::clamp(glm::dot(d, u), -len, len);
    }
    Vector3 gap = s.center - closest;
    return glm::dot(gap, gap) <= s.radius * s.radius;
}

float ProjectedRadius(const WorldShape& box, const Vector3& n) {
    return std::abs(glm::dot(box.halfAxes[0], n)) + std::abs(glm::dot(box.halfAxes[1], n)) +
           std::abs(glm::dot(box.halfAxes[2], n));
}

// Separating axes of two parallelepipeds: the three face normals of each and the nine cross
// products of their edges. Axes are left unnormalised; both sides of each comparison scale alike.
bool BoxBox(const WorldShape& a, const WorldShape& b) {
    Vector3 t = b.center - a.center;
    auto separates = [&](const Vector3& n, float scale) {
        if (glm::dot(n, n) <= 1e-12f * scale) return false;  // edges (nearly) parallel
        return std::abs(glm::dot(t, n)) > ProjectedRadius(a, n) + ProjectedRadius(b, n);
    };
    const Vector3* A = a.halfAxes;
    const Vector3* B = b.halfAxes;
    for (int i = 0; i < 3; ++i) {
        const Vector3& p = A[(i + 1) % 3];
        const Vector3& q = A[(i + 2) % 3];
        if (separates(glm::cross(p, q), glm::dot(p, p) * glm::dot(q, q))) return false;
        const Vector3& r = B[(i + 1) % 3];
        const Vector3& s = B[(i + 2) % 3];
        if (separates(glm::cross(r, s), glm::dot(r, r) * glm::dot(s, s))) return false;
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (separates(glm::cross(A[i], B[j]), glm::dot(A[i], A[i]) * glm::dot(B[j], B[j]))) return false;
    return true;
}
}  // namespace

WorldShape WorldShape::Box(const Matrix4& m, const Vector3& center, const Vector3& size) {
    WorldShape s;
    s.kind = Kind::Box;
    s.center = Vector3(m * Vector4(center, 1.0f));
    Vector3 half = glm::abs(size) * 0.5f;
    bool thin = false;
    for (int i = 0; i < 3; ++i) {
        s.halfAxes[i] = Vector3(m[i]) * half[i];
        thin = thin || glm::dot(s.halfAxes[i], s.halfAxes[i]) < kThin * kThin;
    }
    if (thin) Thicken(m, half, s.halfAxes);
    Vector3 extent = glm::abs(s.halfAxes[0]) + glm::abs(s.halfAxes[1]) + glm::abs(s.halfAxes[2]);
    s.min = s.center - extent;
    s.max = s.center + extent;
    return s;
}

WorldShape WorldShape::Sphere(const Matrix4& m, const Vector3& center, float radius) {
    WorldShape s;
    s.kind = Kind::Sphere;
    s.center = Vector3(m * Vector4(center, 1.0f));
    float scale =
        std::max({glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))});
    s.radius = std::abs(radius) * scale;
    s.min = s.center - Vector3(s.radius);
    s.max = s.center + Vector3(s.radius);
    return s;
}

bool Overlaps(const WorldShape& a, const WorldShape& b) {
    bool aSphere = a.kind == WorldShape::Kind::Sphere;
    bool bSphere = b.kind == WorldShape::Kind::Sphere;
    if (aSphere && bSphere) return SphereSphere(a, b);
    if (aSphere) return SphereBox(a, b);
    if (bSphere) return SphereBox(b, a);
    return BoxBox(a, b);
}

}  // namespace engine
