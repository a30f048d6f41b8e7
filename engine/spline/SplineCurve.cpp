/*
 * Turns control points into cubic segments and measures them once, so that later queries can go
 * from distance to position. Set does all the building: it derives each segment from four
 * neighbouring points, then walks the segments in order to fill two parallel arrays, the running
 * distance and the position at each sample. Position and tangent queries go through Locate, which
 * searches the distances for a sample and refines the parameter inside it. The arrays and segments
 * must stay in step, which is why Set clears and refills them together.
 */
#include "engine/spline/SplineCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kTiny = 1e-6f;

// Knot spacing of the Catmull-Rom family: |p - q|^alpha, kept away from zero for repeated points.
float KnotSpacing(const Vector3& p, const Vector3& q, float alpha) {
    // A gap of 4 gives a spacing of 2 with alpha 0.5, and 1 with alpha 0.
    float d = glm::length(q - p);
    if (d < kTiny) return 1.0f;
    return alpha == 0.0f ? 1.0f : std::pow(d, alpha);
}
}  // namespace

// Accepts indices just outside the points, as Set asks for i - 1 and i + 2. Closed curves wrap:
// with 4 points, -1 becomes 3. Open ones mirror the neighbour through the end: points at 2 and 5
// put the phantom before them at 2 * 2 - 5 = -1. The open case reads two points, so there must be
// at least two.
Vector3 SplineCurve::ControlPoint(int i) const {
    int n = static_cast<int>(points_.size());
    if (closed_) return points_[static_cast<size_t>(((i % n) + n) % n)];
    if (i < 0) return 2.0f * points_[0] - points_[1];
    if (i >= n) return 2.0f * points_[static_cast<size_t>(n - 1)] - points_[static_cast<size_t>(n - 2)];
    return points_[static_cast<size_t>(i)];
}

void SplineCurve::Set(std::span<const Vector3> points, SplineType type, bool closed) {
    points_.assign(points.begin(), points.end());
    type_ = type;
    closed_ = closed;
    segments_.clear();
    table_.clear();
    samplePoints_.clear();

    int n = static_cast<int>(points_.size());
    if (n == 0) return;
    table_.push_back(0.0f);
    samplePoints_.push_back(points_[0]);
    // A single point leaves one sample at distance 0 and no segments; the queries test for that
    // before calling Locate.
    if (n < 2) return;

    // A closed curve has one more segment, from the last point back to the first.
    int count = closed_ ? n : n - 1;
    float alpha = type_ == SplineType::CentripetalCatmullRom ? 0.5f : 0.0f;
    for (int i = 0; i < count; ++i) {
        Vector3 p0 = ControlPoint(i - 1), p1 = ControlPoint(i), p2 = ControlPoint(i + 1), p3 = ControlPoint(i + 2);
        Segment s;
        s.a = p1;
        // Coincident points also take the straight form, giving a segment of practically no length
        // that still keeps its place in the table.
        if (type_ == SplineType::Linear || glm::length(p2 - p1) < kTiny) {
            s.b = p2 - p1;
            s.c = s.d = Vector3{0, 0, 0};
        } else {
            float t0 = KnotSpacing(p0, p1, alpha), t1 = KnotSpacing(p1, p2, alpha), t2 = KnotSpacing(p2, p3, alpha);
            // Tangents at p1 and p2 for uneven knots, multiplied by t1 because u runs 0..1 over a
            // knot interval of length t1. With all spacings 1, m1 reduces to (p2 - p0) / 2.
            Vector3 m1 = ((p1 - p0) / t0 - (p2 - p0) / (t0 + t1) + (p2 - p1) / t1) * t1;
            Vector3 m2 = ((p2 - p1) / t1 - (p3 - p1) / (t1 + t2) + (p3 - p2) / t2) * t1;
            s.b = m1;
            // Chosen so that the cubic reaches p2 with velocity m2 at u = 1.
            s.c = -3.0f * p1 + 3.0f * p2 - 2.0f * m1 - m2;
            s.d = 2.0f * p1 - 2.0f * p2 + m1 + m2;
        }
        segments_.push_back(s);
    }

    float total = 0.0f;
    Vector3 previous = points_[0];
    for (const Segment& s : segments_)
        for (int k = 1; k <= kSamplesPerSegment; ++k) {
            // Starts at k = 1 because sample 0 is the end of the previous segment. Two segments
            // thus give 2 * 32 + 1 = 65 entries.
            Vector3 p = s.Point(static_cast<float>(k) / kSamplesPerSegment);
            total += glm::length(p - previous);
            table_.push_back(total);
            samplePoints_.push_back(p);
            previous = p;
        }
}

float SplineCurve::Standardize(float distance) const {
    float len = length();
    if (len <= 0.0f || !std::isfinite(distance)) return 0.0f;
    if (closed_) {
        float d = std::fmod(distance, len);
        // fmod keeps the sign of its input: on a length of 10, -3 stays -3 and becomes 7 here.
        return d < 0.0f ? d + len : d;
    }
    return std::clamp(distance, 0.0f, len);
}

// Needs at least one segment; without one, `last` would be negative and the clamp range invalid.
void SplineCurve::Locate(float distance, int& segment, float& u) const {
    float d = Standardize(distance);
    int last = static_cast<int>(table_.size()) - 2;
    // Finds the last sample at or before d. At the very end upper_bound returns end(), and the
    // clamp brings k back to the last interval so that k + 1 stays valid.
    int k = static_cast<int>(std::upper_bound(table_.begin(), table_.end(), d) - table_.begin()) - 1;
    k = std::clamp(k, 0, last);
    float span = table_[static_cast<size_t>(k) + 1] - table_[static_cast<size_t>(k)];
    float frac = span > kTiny ? std::clamp((d - table_[static_cast<size_t>(k)]) / span, 0.0f, 1.0f) : 0.0f;

    // For example, k = 40 is segment 1, sample 8, so u lies between 0.25 and 0.28125.
    segment = k / kSamplesPerSegment;
    int inSegment = k % kSamplesPerSegment;
    float lo = static_cast<float>(inSegment) / kSamplesPerSegment;
    float hi = static_cast<float>(inSegment + 1) / kSamplesPerSegment;
    u = lo + frac * (hi - lo);

    // The parameter is not proportional to distance inside a sample; two Newton steps on the
    // chord from the sample start remove most of that error.
    const Segment& s = segments_[static_cast<size_t>(segment)];
    float target = d - table_[static_cast<size_t>(k)];
    const Vector3& start = samplePoints_[static_cast<size_t>(k)];
    for (int step = 0; step < 2; ++step) {
        float speed = glm::length(s.Velocity(u));
        if (speed < kTiny) break;
        // The clamp keeps a step from leaving the sample interval that the table selected.
        u = std::clamp(u + (target - glm::length(s.Point(u) - start)) / speed, lo, hi);
    }
}

Vector3 SplineCurve::PointAtDistance(float distance) const {
    if (points_.empty()) return {0, 0, 0};
    if (segments_.empty()) return points_[0];
    int segment;
    float u;
    Locate(distance, segment, u);
    return segments_[static_cast<size_t>(segment)].Point(u);
}

Vector3 SplineCurve::TangentAtDistance(float distance) const {
    if (segments_.empty()) return math::Forward();
    int segment;
    float u;
    Locate(distance, segment, u);
    const Segment& s = segments_[static_cast<size_t>(segment)];
    Vector3 v = s.Velocity(u);
    // Velocity can vanish at a point, so the direction between the segment's ends stands in for
    // it.
    if (glm::length(v) < kTiny) v = s.Point(1.0f) - s.Point(0.0f);
    float len = glm::length(v);
    return len < kTiny ? math::Forward() : v / len;
}

float SplineCurve::DistanceOfPoint(int index) const {
    if (segments_.empty()) return 0.0f;
    int n = static_cast<int>(points_.size());
    index = closed_ ? ((index % n) + n) % n : std::clamp(index, 0, n - 1);
    // Every segment starts at a control point, so point i sits at entry i * 32. On an open curve
    // the last point is the final entry; on a closed one, index n wraps to 0 and yields distance
    // 0, not the full length.
    return table_[static_cast<size_t>(index) * kSamplesPerSegment];
}

float SplineCurve::ClosestDistance(const Vector3& p) const {
    if (samplePoints_.size() < 2) return 0.0f;
    size_t nearest = 0;
    float best = glm::length(samplePoints_[0] - p);
    for (size_t k = 1; k < samplePoints_.size(); ++k) {
        float d = glm::length(samplePoints_[k] - p);
        if (d < best) best = d, nearest = k;
    }
    // Project onto the two chords around the nearest sample.
    float result = table_[nearest];
    float bestDistance = best;
    for (size_t k : {nearest - 1, nearest}) {
        if (k >= samplePoints_.size() - 1) continue;  // also catches nearest - 1 wrapping below 0
        Vector3 a = samplePoints_[k], ab = samplePoints_[k + 1] - a;
        float len2 = glm::dot(ab, ab);
        // A chord between repeated samples has no direction, and dividing by its squared length
        // would blow up.
        if (len2 < kTiny * kTiny) continue;
        float t = std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
        float d = glm::length(a + t * ab - p);
        if (d < bestDistance) {
            bestDistance = d;
            // Interpolates the distance along the chord: between entries 5 and 6, t = 0.25 gives
            // 5.25.
            result = table_[k] + t * (table_[k + 1] - table_[k]);
        }
    }
    return result;
}

}  // namespace engine
