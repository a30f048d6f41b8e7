/*
 * Turns waypoints into a curve and answers questions about it in world space. The waypoints, loop
 * flag and type are the source; each setter and OnValidate() rebuild the curve and its stamp from
 * them. Queries go through the object's transform, so moving the object needs no rebuild.
 */
#include "engine/rig/DollyPath.h"

#include <atomic>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

ENGINE_REGISTER(DollyPath)

uint64_t DollyPath::NextCurveStamp() {
    // Counts from 1, so a stamp of 0 can stand for no curve taken yet. One atomic counter serves
    // all paths, so no two share a stamp.
    static std::atomic<uint64_t> last{0};
    return ++last;
}

void DollyPath::Describe(FieldVisitor& v) {
    Super::Describe(v);
    v("waypoints", waypoints_);
    v("looped", looped_);
    v("type", type_);
}

void DollyPath::OnValidate() {
    if (waypoints_.empty())
        Log::Errorf("DollyPath on '{}': no waypoints; a dolly on it stays at the object's origin",
                    gameObject() ? gameObject()->name() : "");
    Rebuild();
}

void DollyPath::SetWaypoints(std::span<const Vector3> localPoints) {
    // The span must not view this path's own waypoints, which assign() overwrites.
    waypoints_.assign(localPoints.begin(), localPoints.end());
    Rebuild();
}

void DollyPath::SetLooped(bool looped) {
    looped_ = looped;
    Rebuild();
}

void DollyPath::SetType(SplineType type) {
    type_ = type;
    Rebuild();
}

Vector3 DollyPath::EvaluatePosition(float distance) const {
    return transform()->TransformPoint(curve_.PointAtDistance(distance));
}

Vector3 DollyPath::EvaluateTangent(float distance) const {
    // Through the whole matrix: a scaled path bends its tangents too.
    Vector3 d = Vector3(transform()->localToWorldMatrix() * Vector4(curve_.TangentAtDistance(distance), 0.0f));
    float len = glm::length(d);
    // A zero scale can flatten the tangent to nothing; the fallback avoids dividing by that
    // length.
    return len > 1e-6f ? d / len : math::Forward();
}

float DollyPath::FindClosestDistance(const Vector3& worldPosition) const {
    return curve_.ClosestDistance(transform()->InverseTransformPoint(worldPosition));
}

}  // namespace engine
