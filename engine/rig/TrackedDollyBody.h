#pragma once
#include "engine/rig/CameraBody.h"
#include "engine/rig/DollyPath.h"

namespace engine {

// Puts the camera on a DollyPath at a path position, a distance along the path in the path's
// units (0 at the first waypoint, PathLength() at the last). The position is written by game
// code or a tween; with auto-dolly on it follows the point of the path nearest the follow target.
class TrackedDollyBody : public CameraBody {
    ENGINE_OBJECT(TrackedDollyBody, CameraBody, "engine.TrackedDollyBody")
public:
    void Describe(FieldVisitor& v) override;
    void MoveCamera(VirtualCamera& camera, float deltaTime) override;

    DollyPath* path() const { return path_.get(); }
    void SetPath(DollyPath* path);
    /// As written; the path clamps (or wraps) it when placing the camera.
    float pathPosition() const { return pathPosition_; }
    void SetPathPosition(float distance) { pathPosition_ = distance; }
    bool autoDolly() const { return autoDolly_; }
    void SetAutoDolly(bool on) { autoDolly_ = on; }

private:
    Ref<DollyPath> path_;
    float pathPosition_ = 0;
    bool autoDolly_ = false;
    bool reported_ = false;  // a missing or empty path is logged once, not every frame
    // The world position last taken from the path, and what it was taken from.
    Ref<DollyPath> placedOn_;
    uint64_t placedPose_ = 0;
    uint64_t placedCurve_ = 0;
    float placedAt_ = 0;
    Vector3 placed_{0, 0, 0};
};

}  // namespace engine
