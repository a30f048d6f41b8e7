#pragma once
#include "engine/core/Math.h"
#include "engine/rig/CameraBody.h"

namespace engine {

class Transform;

// Keeps the camera at a world-space offset from its follow target, closing the gap on each axis
// with its own damping. Damping is the time in seconds to close 99% of a gap; 0 is rigid. The
// approach is exponential in the frame's scaled delta, so it converges at any frame rate and
// stands still while the game is paused. A new target (or a camera just enabled) is joined at once.
class FollowBody : public CameraBody {
    ENGINE_OBJECT(FollowBody, CameraBody, "engine.FollowBody")
public:
    void Describe(FieldVisitor& v) override;
    void MoveCamera(VirtualCamera& camera, float deltaTime) override;
    void Snap() override { placed_ = false; }

    const Vector3& followOffset() const { return followOffset_; }
    void SetFollowOffset(const Vector3& offset) { followOffset_ = offset; }
    float xDamping() const { return damping_.x; }
    float yDamping() const { return damping_.y; }
    float zDamping() const { return damping_.z; }
    void SetXDamping(float seconds) { damping_.x = seconds; }
    void SetYDamping(float seconds) { damping_.y = seconds; }
    void SetZDamping(float seconds) { damping_.z = seconds; }

    /// Share of the gap closed over `deltaTime` with `damping` seconds: 1 for 0 damping, 0 for no time.
    static float DampFraction(float damping, float deltaTime);

private:
    Vector3 followOffset_{0, 0, -10};
    Vector3 damping_{1, 1, 1};
    Ref<Transform> placedFor_;
    bool placed_ = false;
    // DampFraction of each axis, for the damping and delta they were taken with.
    Vector3 fractions_{0, 0, 0};
    Vector3 fractionsFor_{0, 0, 0};
    float fractionsDelta_ = 0;
    bool fractionsTaken_ = false;
};

}  // namespace engine
