/*
 * Places a camera on a path at a stored distance, which auto-dolly overwrites with that of the
 * point nearest the follow target. The world position is worked out again only if the path, its
 * pose, its curve or the distance has changed. There is no damping: the frame's delta is ignored.
 */
#include "engine/rig/TrackedDollyBody.h"

#include <cstring>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/rig/VirtualCamera.h"

namespace engine {

ENGINE_REGISTER(TrackedDollyBody)

void TrackedDollyBody::Describe(FieldVisitor& v) {
    Super::Describe(v);
    v("path", path_);
    v("pathPosition", pathPosition_);
    v("autoDolly", autoDolly_);
}

void TrackedDollyBody::SetPath(DollyPath* path) {
    path_ = path;
    reported_ = false;
}

void TrackedDollyBody::MoveCamera(VirtualCamera& camera, float) {
    DollyPath* path = path_.get();
    if (!path || path->waypoints().empty()) {
        if (!reported_)
            Log::Errorf("TrackedDollyBody on '{}': {}; the camera stays where it is", gameObject()->name(),
                        path ? "its path '" + path->gameObject()->name() + "' has no waypoints" : std::string("no path"));
        reported_ = true;
        return;
    }
    // A usable path arms the report again, so losing it later is logged once more.
    reported_ = false;
    // Comes before the check below, so a new distance counts in the same frame. Without a follow
    // target the last distance stands.
    if (autoDolly_)
        if (Transform* target = camera.follow()) pathPosition_ = path->FindClosestDistance(target->position());
    // A position along the path hangs on the curve, the path's pose and the distance alone.
    const uint64_t pose = path->transform()->poseStamp();
    if (placedOn_.get() != path || placedPose_ != pose || placedCurve_ != path->curveStamp() ||
        std::memcmp(&placedAt_, &pathPosition_, sizeof pathPosition_) != 0) {
        placedOn_ = path;
        placedPose_ = pose;
        placedCurve_ = path->curveStamp();
        placedAt_ = pathPosition_;
        placed_ = path->EvaluatePosition(pathPosition_);
    }
    // Done even when the position was reused: the camera's own parent may have moved, which
    // changes the local position for the same world one.
    camera.parentPose().SetPosition(*camera.transform(), placed_);
}

}  // namespace engine
