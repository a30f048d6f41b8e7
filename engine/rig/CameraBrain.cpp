#include "engine/rig/CameraBrain.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/rig/RigModule.h"
#include "engine/rig/VirtualCamera.h"

namespace engine {

ENGINE_REGISTER(CameraBrain)

namespace {
// Absorbs the rounding of summed frame times, so a 2 s blend at 60 fps ends in its 120th frame.
constexpr float kBlendEndSlack = 1e-5f;
}

void CameraBrain::Describe(FieldVisitor& v) {
    Super::Describe(v);
    v("defaultBlendTime", defaultBlendTime_);
}

void CameraBrain::OnEnable() {
    live_ = nullptr;
    shown_ = false;
    blending_ = false;
    rig_ = &RigModule::Of(world());
    rig_->Register(*this);
}

void CameraBrain::OnDisable() {
    if (rig_) rig_->Unregister(*this);
    rig_ = nullptr;
}

// A frame's per-frame calls run before its camera stage; game code that changes priorities and
// then asks whether the blend is over must not be told "not blending" by a stale answer.
VirtualCamera* CameraBrain::ActiveVirtualCamera() const { return rig_ ? rig_->LiveCamera() : live_.get(); }

bool CameraBrain::IsBlending() const {
    VirtualCamera* next = ActiveVirtualCamera();
    return next == live_.get() ? blending_ : WouldBlendTo(next);
}

bool CameraBrain::WouldBlendTo(const VirtualCamera* next) const {
    return next && shown_ && defaultBlendTime_ > 0.0f;
}

float CameraBrain::BlendCurve(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

void CameraBrain::UpdateBrain(RigModule& rig, float deltaTime) {
    VirtualCamera* next = rig.LiveCamera();
    VirtualCamera* previous = live_.get();
    bool changed = next != previous;
    if (changed) {
        live_ = next;
        if (WouldBlendTo(next)) {
            bool fromStill = blending_ || !previous;
            blendFrom_ = fromStill ? nullptr : previous;
            fromState_ = fromStill ? output_ : previous->state();
            blendElapsed_ = 0.0f;
            blendDuration_ = defaultBlendTime_;
            blending_ = true;
        } else {
            blending_ = false;
        }
    }
    if (!next) {
        // Nothing to show: the camera stays where the last one left it.
        blending_ = false;
        return;
    }

    if (blending_) {
        blendElapsed_ += deltaTime;
        if (VirtualCamera* from = blendFrom_.get(); from && from->isActiveAndEnabled()) fromState_ = from->state();
        if (blendElapsed_ >= blendDuration_ - kBlendEndSlack) blending_ = false;
    }
    Show(blending_ ? CameraState::Lerp(fromState_, next->state(), BlendCurve(blendElapsed_ / blendDuration_))
                   : next->state());

    if (changed && onActivated_) World::Guard([&] { onActivated_(next, previous); });
}

void CameraBrain::Show(const CameraState& state) {
    output_ = state;
    shown_ = true;
    transform()->SetPositionAndRotation(state.position, state.rotation);
    if (!camera_) camera_ = GetComponent<Camera>();
    if (Camera* camera = camera_.get()) {
        camera->SetFieldOfView(state.lens.fieldOfView);
        camera->SetNearClipPlane(state.lens.nearClipPlane);
        camera->SetFarClipPlane(state.lens.farClipPlane);
        camera->SetOrthographicSize(state.lens.orthographicSize);
    }
}

}  // namespace engine
