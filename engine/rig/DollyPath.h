#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/spline/SplineCurve.h"

namespace engine {

/// A track for a dolly camera: waypoints in the local space of its object. Positions along it are
/// distances in the same local units, from 0 at the first waypoint to PathLength() at the last.
class DollyPath : public Component {
    ENGINE_OBJECT(DollyPath, Component, "engine.DollyPath")
public:
    DollyPath() = default;
    void Describe(FieldVisitor& v) override;
    void OnValidate() override;

    const std::vector<Vector3>& waypoints() const { return waypoints_; }
    void SetWaypoints(std::span<const Vector3> localPoints);
    /// A looped path runs on from its last waypoint back to the first.
    bool looped() const { return looped_; }
    void SetLooped(bool looped);
    SplineType type() const { return type_; }
    void SetType(SplineType type);

    float PathLength() const { return curve_.length(); }
    /// Clamped to the ends, or wrapped round a looped path.
    float StandardizeDistance(float distance) const { return curve_.Standardize(distance); }
    /// World position; the object's origin when the path has no waypoints.
    Vector3 EvaluatePosition(float distance) const;
    Vector3 EvaluateLocalPosition(float distance) const { return curve_.PointAtDistance(distance); }
    /// World direction of travel, unit length.
    Vector3 EvaluateTangent(float distance) const;
    float DistanceOfWaypoint(int index) const { return curve_.DistanceOfPoint(index); }
    /// Distance of the point of the path nearest to a world position.
    float FindClosestDistance(const Vector3& worldPosition) const;
    /// A new number whenever the curve is rebuilt (never reused, not even by another path): with
    /// the transform's pose stamp, whether a position along the path may have changed.
    uint64_t curveStamp() const { return curveStamp_; }

private:
    void Rebuild() {
        curve_.Set(waypoints_, type_, looped_);
        curveStamp_ = NextCurveStamp();
    }
    static uint64_t NextCurveStamp();

    std::vector<Vector3> waypoints_;
    bool looped_ = false;
    SplineType type_ = SplineType::CentripetalCatmullRom;
    SplineCurve curve_;
    Fresh<uint64_t, &DollyPath::NextCurveStamp> curveStamp_;
};

}  // namespace engine
