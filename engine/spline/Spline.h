#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/spline/SplineCurve.h"

namespace engine {

/// A curve through control points in the local space of its object. Distances, points and
/// tangents are local too; a mesh built along it is drawn through the object's transform.
class Spline : public Component {
    ENGINE_OBJECT(Spline, Component, "engine.Spline")
public:
    Spline() = default;
    void Describe(FieldVisitor& v) override;
    void OnValidate() override;

    const std::vector<Vector3>& points() const { return points_; }
    int pointCount() const { return static_cast<int>(points_.size()); }
    void SetPoints(std::span<const Vector3> points);
    /// Ignored, with an error, for an index outside the points.
    void SetPoint(int index, const Vector3& localPosition);
    bool closed() const { return closed_; }
    void SetClosed(bool closed);
    SplineType type() const { return type_; }
    void SetType(SplineType type);

    float Length() const { return curve_.length(); }
    Vector3 GetPointAtDistance(float distance) const { return curve_.PointAtDistance(distance); }
    /// Unit length.
    Vector3 GetTangentAtDistance(float distance) const { return curve_.TangentAtDistance(distance); }
    Vector3 GetWorldPointAtDistance(float distance) const;
    const SplineCurve& curve() const { return curve_; }
    /// Grows with every change, so a mesh built along the spline knows when it is out of date.
    uint64_t version() const { return version_; }

private:
    void Rebuild();

    std::vector<Vector3> points_;
    bool closed_ = false;
    SplineType type_ = SplineType::CentripetalCatmullRom;
    SplineCurve curve_;
    uint64_t version_ = 0;
};

}  // namespace engine
