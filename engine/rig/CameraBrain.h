#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/rig/Lens.h"

namespace engine {

class Camera;
class RigModule;
class VirtualCamera;

// Sits on the real camera's object and shows the live virtual camera: it places this object's
// transform and sets the lens of the Camera here, in the camera stage of the frame (after
// tweens). When another camera goes live it blends over defaultBlendTime seconds of scaled time,
// eased in and out. A blend starts from the outgoing camera, which keeps moving while it fades;
// a change in the middle of a blend starts again from what is on screen, so the picture never
// jumps. The first camera shown, and any change with a blend time of 0, is a cut.
class CameraBrain : public Component {
    ENGINE_OBJECT(CameraBrain, Component, "engine.CameraBrain")
public:
    /// Called in the camera stage when a camera goes live; `outgoing` is null for the first one.
    using ActivatedCallback = std::function<void(VirtualCamera* incoming, VirtualCamera* outgoing)>;

    CameraBrain() = default;
    void Describe(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    /// Seconds.
    float defaultBlendTime() const { return defaultBlendTime_; }
    void SetDefaultBlendTime(float seconds) { defaultBlendTime_ = seconds; }
    /// Both answer for the priorities as they are now: right after a priority change, before the
    /// camera stage has run, the new camera is already active and its blend already counts.
    bool IsBlending() const;
    /// The live camera (the one being blended to during a blend); null when none is enabled.
    VirtualCamera* ActiveVirtualCamera() const;
    /// What the brain showed in the last camera stage.
    const CameraState& output() const { return output_; }
    void SetCameraActivated(ActivatedCallback callback) { onActivated_ = std::move(callback); }

    /// Eased weight of the incoming camera at `t` (0..1) of a blend.
    static float BlendCurve(float t);
    /// The rig calls it once per frame, after the virtual cameras have moved.
    void UpdateBrain(RigModule& rig, float deltaTime);

private:
    void Show(const CameraState& state);

    bool WouldBlendTo(const VirtualCamera* next) const;

    float defaultBlendTime_ = 2;
    Fresh<ActivatedCallback> onActivated_;
    Fresh<RigModule*> rig_;
    Fresh<Ref<VirtualCamera>> live_;
    Fresh<bool> shown_;
    Fresh<CameraState> output_;
    Fresh<bool> blending_;
    Fresh<Ref<VirtualCamera>> blendFrom_;  // null: blending from a still picture
    Fresh<CameraState> fromState_;
    Fresh<float> blendElapsed_;
    Fresh<float> blendDuration_;
    Fresh<Ref<Camera>> camera_;
};

}  // namespace engine
