#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Transform.h"
#include "engine/rig/Lens.h"
#include "engine/core/ParentPose.h"

namespace engine {

class CameraBody;

// A camera placement that a CameraBrain can show. Its body (a CameraBody component on the same
// object: FollowBody, TrackedDollyBody) moves this object's transform each frame; then, when a
// look-at target is set, the camera turns to face it; otherwise it keeps its own rotation.
class VirtualCamera : public Component {
    ENGINE_OBJECT(VirtualCamera, Component, "engine.VirtualCamera")
public:
    VirtualCamera() = default;
    void Describe(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    /// The live camera is the enabled one with the highest priority.
    int priority() const { return priority_; }
    void SetPriority(int priority) { priority_ = priority; }
    Transform* follow() const { return follow_.get(); }
    void SetFollow(Transform* target) { follow_ = target; }
    Transform* lookAt() const { return lookAt_.get(); }
    void SetLookAt(Transform* target) { lookAt_ = target; }
    const Lens& lens() const { return lens_; }
    void SetLens(const Lens& lens) { lens_ = lens; }

    /// The enabled body on this object; null when it has none.
    CameraBody* body() const;
    template <class T>
    T* Body() const {
        return dynamic_cast<T*>(body());
    }

    /// As placed in the last camera stage (or where the object stood when enabled).
    const CameraState& state() const { return state_; }
    /// Moves the camera by its body and aims it; the rig calls it once per frame.
    void UpdateCameraState(float deltaTime);
    /// How bodies place this camera's transform in world space (a rig is placed every frame).
    ParentPose& parentPose() { return pose_; }

private:
    friend class RigModule;
    friend class CameraBody;
    /// Takes the first enabled body on the object other than `leaving`.
    void FindBody(const CameraBody* leaving);
    void Aim();

    int priority_ = 10;
    Ref<Transform> follow_;
    Ref<Transform> lookAt_;
    Lens lens_;
    Fresh<Ref<CameraBody>> body_;
    CameraState state_;
    Fresh<uint64_t> activationOrder_;
    Fresh<int, -1> registryIndex_;
    Fresh<ParentPose> pose_;
    // The last aim: the rotation is worked out again only for a new direction.
    Fresh<Vector3> aimedAlong_;
    Fresh<Quaternion, &math::Identity> aim_;
    Fresh<bool> aimed_;
};

}  // namespace engine
