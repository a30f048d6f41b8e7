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

// Squared distance from a point to the box, by the box's closest point. Exact for boxes whose
// half-axes are orthogonal (every box not sheared by a rotated child of a non-uniformly scaled
// parent).
struct BoxFrame {
    Vector3 center;
    Vector3 unit[3];
    float length[3];
    explicit BoxFrame(const WorldShape& b) : center(b.center) {
        for (int i = 0; i < 3; ++i) {
            length[i] = glm::length(b.halfAxes[i]);
            unit[i] = b.halfAxes[i] / length[i];
        }
    }
    float DistanceSquared(const Vector3& p) const {
        Vector3 d = p - center;
        Vector3 closest = center;
        for (int i = 0; i < 3; ++i) closest += unit[i] * std::clamp(glm::dot(d, unit[i]), -length[i], length[i]);
        Vector3 gap = p - closest;
        return glm::dot(gap, gap);
    }
};

bool SphereBox(const WorldShape& s, const WorldShape& b) {
    return BoxFrame(b).DistanceSquared(s.center) <= s.radius * s.radius;
}

// A sphere whose centre went from `from` to its centre now. The distance from the path to the box
// is convex along the path, so a ternary search finds its least value.
bool SweptSphereBox(const WorldShape& s, const Vector3& from, const WorldShape& b) {
    const BoxFrame box(b);
    const float r2 = s.radius * s.radius;
    const Vector3 path = s.center - from;
    float lo = 0, hi = 1;
    for (int i = 0; i < 40; ++i) {
        float m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        float d1 = box.DistanceSquared(from + path * m1), d2 = box.DistanceSquared(from + path * m2);
        if (std::min(d1, d2) <= r2) return true;
        if (d1 < d2) hi = m2;
        else lo = m1;
    }
    return box.DistanceSquared(from) <= r2 || box.DistanceSquared(s.center) <= r2;
}

// A sphere whose centre went from `from` to its centre now: the other's centre against the path.
bool SweptSphereSphere(const WorldShape& s, const Vector3& from, const WorldShape& o) {
    const Vector3 path = s.center - from;
    const float length2 = glm::dot(path, path);
    float t = length2 > 0 ? std::clamp(glm::dot(o.center - from, path) / length2, 0.0f, 1.0f) : 1.0f;
    Vector3 gap = o.center - (from + path * t);
    float r = s.radius + o.radius;
    return glm::dot(gap, gap) <= r * r;
}

float ProjectedRadius(const WorldShape& box, const Vector3& n) {
    return std::abs(glm::dot(box.halfAxes[0], n)) + std::abs(glm::dot(box.halfAxes[1], n)) +
           std::abs(glm::dot(box.halfAxes[2], n));
}

// Separating axes of two parallelepipeds: the three face normals of each and the nine cross
// products of their edges. Axes are left unnormalised; both sides of each comparison scale alike.
//
// With a sweep, `a` went over 2 * sweep to where it stands: the volume it passed through is `a`
// at the middle of its path with the sweep as a fourth half-axis, and its faces add the cross
// products of the sweep with every edge.
template <bool kSwept>
bool BoxBox(const WorldShape& a, const WorldShape& b, const Vector3& sweep = Vector3{0, 0, 0}) {
    Vector3 t = b.center - (kSwept ? a.center - sweep : a.center);
    auto separates = [&](const Vector3& n, float scale) {
        if (glm::dot(n, n) <= 1e-12f * scale) return false;  // edges (nearly) parallel
        float reach = ProjectedRadius(a, n) + ProjectedRadius(b, n);
        if constexpr (kSwept) reach += std::abs(glm::dot(sweep, n));
        return std::abs(glm::dot(t, n)) > reach;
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
    if constexpr (kSwept) {
        const float s2 = glm::dot(sweep, sweep);
        for (int i = 0; i < 3 && s2 > 0; ++i) {
            if (separates(glm::cross(sweep, A[i]), s2 * glm::dot(A[i], A[i]))) return false;
            if (separates(glm::cross(sweep, B[i]), s2 * glm::dot(B[i], B[i]))) return false;
        }
    }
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
    return BoxBox<false>(a, b);
}

bool OverlapsSwept(const WorldShape& a, const Vector3& moved, const WorldShape& b) {
    bool aSphere = a.kind == WorldShape::Kind::Sphere;
    bool bSphere = b.kind == WorldShape::Kind::Sphere;
    if (aSphere && bSphere) return SweptSphereSphere(a, a.center - moved, b);
    if (aSphere) return SweptSphereBox(a, a.center - moved, b);
    // Seen from the box, the sphere went the other way.
    if (bSphere) return SweptSphereBox(b, b.center + moved, a);
    return BoxBox<true>(a, b, moved * 0.5f);
}

}  // namespace engine
