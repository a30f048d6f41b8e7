#pragma once
#include <span>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace engine {

/// How a curve passes through its control points. Centripetal Catmull-Rom never loops or cusps
/// between close points; uniform Catmull-Rom is the classic one; linear joins the points with
/// straight segments (sharp corners).
enum class SplineType { Linear, UniformCatmullRom, CentripetalCatmullRom };

// A curve through control points, evaluated by distance along it. Each segment is stored as a
// cubic polynomial; an arc-length table of evenly spaced parameter samples per segment turns a
// distance into a segment and a parameter. Distances are in the units of the points. Open ends
// get mirrored phantom points, so a straight row of points stays a straight line.
class SplineCurve {
public:
    /// Rebuilds segments and table; keeps its storage, so a rebuild of the same size allocates nothing.
    void Set(std::span<const Vector3> points, SplineType type, bool closed);

    const std::vector<Vector3>& points() const { return points_; }
    SplineType type() const { return type_; }
    bool closed() const { return closed_; }
    int segmentCount() const { return static_cast<int>(segments_.size()); }
    float length() const { return table_.empty() ? 0.0f : table_.back(); }

    /// A distance inside the curve: clamped to 0..length, or wrapped round when closed.
    float Standardize(float distance) const;
    /// With no points, the origin; with one, that point.
    Vector3 PointAtDistance(float distance) const;
    /// Unit direction of travel; +Z when the curve has no direction (fewer than two distinct points).
    Vector3 TangentAtDistance(float distance) const;
    /// Distance along the curve at which it passes control point `index`.
    float DistanceOfPoint(int index) const;
    /// Distance of the sampled curve point nearest to `p` (table precision).
    float ClosestDistance(const Vector3& p) const;

private:
    // p(u) = a + u (b + u (c + u d)), u in 0..1
    struct Segment {
        Vector3 a, b, c, d;
        Vector3 Point(float u) const { return a + u * (b + u * (c + u * d)); }
        Vector3 Velocity(float u) const { return b + u * (2.0f * c + u * 3.0f * d); }
    };
    static constexpr int kSamplesPerSegment = 32;

    Vector3 ControlPoint(int i) const;
    void Locate(float distance, int& segment, float& u) const;

    std::vector<Vector3> points_;
    SplineType type_ = SplineType::CentripetalCatmullRom;
    bool closed_ = false;
    std::vector<Segment> segments_;
    std::vector<float> table_;           ///< distance at each sample, kSamplesPerSegment per segment, plus the end
    std::vector<Vector3> samplePoints_;  ///< the curve point at each sample
};

}  // namespace engine

ENGINE_ENUM(engine::SplineType, {engine::SplineType::Linear, "Linear"},
            {engine::SplineType::UniformCatmullRom, "UniformCatmullRom"},
            {engine::SplineType::CentripetalCatmullRom, "CentripetalCatmullRom"})
