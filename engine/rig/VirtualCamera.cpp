/*
 * Runs one virtual camera: enabling it picks a body and registers it with the rig, which then
 * calls UpdateCameraState() each frame. There the body moves the transform, Aim() turns it, and
 * the result is stored with the lens as the state others read. A lens set in between shows in
 * state() from the next update.
 */
#include "engine/rig/VirtualCamera.h"

#include <cstring>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/rig/CameraBody.h"
#include "engine/rig/RigModule.h"

namespace engine {

ENGINE_REGISTER(VirtualCamera)

namespace {
// Rotation whose +Z is `forward`, with +Y as close to `up` as it can be.
Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    // `forward` must not be zero; Aim() turns away directions too short to normalise.
    Vector3 f = glm::normalize(forward);
    Vector3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-5f) r = glm::cross(math::Forward(), f);  // looking straight up or down
    r = glm::normalize(r);
    // f and r are unit length and at right angles, so u needs no normalising. The three become the
    // columns for X, Y and Z.
    Vector3 u = glm::cross(f, r);
    return glm::quat_cast(glm::mat3(r, u, f));
}
}  // namespace

void VirtualCamera::Describe(FieldVisitor& v) {
    Super::Describe(v);
    v("priority", priority_);
    v("follow", follow_);
    v("lookAt", lookAt_);
    v("lens", lens_);
}

void VirtualCamera::OnEnable() {
    FindBody(nullptr);
    // The camera may have been off for a while, so the body must jump to its goal instead of
    // gliding there from an old place.
    if (CameraBody* b = body()) b->Snap();
    // Filled before registering, so the state is valid even before the first update.
    state_ = {transform()->position(), transform()->rotation(), lens_};
    RigModule::Of(world()).Register(*this);
}

void VirtualCamera::OnDisable() {
    if (auto* rig = world().FindModule<RigModule>()) rig->Unregister(*this);
}

CameraBody* VirtualCamera::body() const { return body_.get(); }

void VirtualCamera::FindBody(const CameraBody* leaving) {
    body_ = nullptr;
    // The first match in component order wins. `leaving` is passed over even if it still reports
    // itself enabled.
    for (const auto& c : gameObject()->components())
        if (auto* b = dynamic_cast<CameraBody*>(c.get()); b && b != leaving && b->isActiveAndEnabled()) {
            body_ = b;
            return;
        }
}

void VirtualCamera::UpdateCameraState(float deltaTime) {
    // The body goes first, because the aim depends on where the camera ends up.
    if (CameraBody* b = body()) b->MoveCamera(*this, deltaTime);
    Aim();
    Transform* t = transform();
    state_ = {t->position(), pose_.Rotation(*t), lens_};
}

void VirtualCamera::Aim() {
    Transform* target = lookAt();
    if (!target) return;
    Transform* t = transform();
    Vector3 direction = target->position() - t->position();
    // Too close to the target to give a direction, so the present rotation stays.
    if (glm::length(direction) < 1e-5f) return;
    if (!aimed_ || std::memcmp(&direction, &aimedAlong_, sizeof direction) != 0) {
        aim_ = LookRotation(direction, math::Up());
        aimedAlong_ = direction;
        aimed_ = true;
    }
    // Written even for a reused aim, since a turned parent needs a new local rotation to keep the
    // same world one.
    pose_.SetRotation(*t, aim_);
}

}  // namespace engine

