/*
 * Holds the editable inputs of a curve and recomputes the whole curve on each accepted edit, so
 * distance queries only read finished data. Edits and validation both end in Rebuild, which feeds
 * the inputs to the curve and then advances the version counter.
 */
#include "engine/spline/Spline.h"

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

ENGINE_REGISTER(Spline)

void Spline::Describe(FieldVisitor& v) {
    Super::Describe(v);
    v("points", points_);
    v("closed", closed_);
    v("type", type_);
}

void Spline::OnValidate() {
    if (points_.size() < 2)
        Log::Errorf("Spline on '{}': {} control point(s), a spline needs at least 2", gameObject() ? gameObject()->name() : "",
                    points_.size());
    // Runs even after the error: with one point or none the curve becomes zero-length instead of
    // keeping its earlier shape.
    Rebuild();
}

void Spline::SetPoints(std::span<const Vector3> points) {
    points_.assign(points.begin(), points.end());
    Rebuild();
}

void Spline::SetPoint(int index, const Vector3& localPosition) {
    if (index < 0 || index >= pointCount()) {
        Log::Errorf("Spline on '{}': no control point {} (it has {})", gameObject() ? gameObject()->name() : "", index,
                    pointCount());
        return;
    }
    points_[static_cast<size_t>(index)] = localPosition;
    // Each call recomputes all segments, so SetPoints is cheaper when many points move.
    Rebuild();
}

void Spline::SetClosed(bool closed) {
    closed_ = closed;
    Rebuild();
}

void Spline::SetType(SplineType type) {
    type_ = type;
    Rebuild();
}

Vector3 Spline::GetWorldPointAtDistance(float distance) const {
    return transform()->TransformPoint(curve_.PointAtDistance(distance));
}

void Spline::Rebuild() {
    curve_.Set(points_, type_, closed_);
    ++version_;
}

}  // namespace engine
