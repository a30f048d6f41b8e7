/*
 * Converts points between world, viewport and pixel space for a camera, and builds the matrices it
 * is drawn with. A world point goes through the camera's own frame to 0..1 viewport coordinates
 * and then to pixels, and the way back undoes the same steps in reverse order. Both matrices are
 * built on request and kept until the pose stamp or a projection input differs, so the setters
 * need not invalidate anything.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Screen.h"

namespace engine {

ENGINE_REGISTER(Camera)

void Camera::Describe(FieldVisitor& v) {
    Super::Describe(v);
    v("fieldOfView", fieldOfView_);
    v("nearClipPlane", near_);
    v("farClipPlane", far_);
    v("orthographic", orthographic_);
    v("orthographicSize", orthographicSize_);
    v("depth", depth_);
    v("clearFlags", clearFlags_);
    v("backgroundColor", backgroundColor_);
    v("cullingMask", cullingMask_);
}

Camera* Camera::main() { return Main(World::Current()); }

Camera* Camera::Main(World& world) {
    auto* module = world.FindModule<RenderModule>();
    return module ? module->mainCamera() : nullptr;
}

void Camera::OnEnable() { RenderModule::Of(world()).Register(*this); }
void Camera::OnDisable() {
    // Looks the module up without relying on it, since there is nothing to leave when the world
    // has none.
    if (auto* module = world().FindModule<RenderModule>()) module->Unregister(*this);
}

int Camera::pixelWidth() const { return Screen::Of(world()).width(); }
int Camera::pixelHeight() const { return Screen::Of(world()).height(); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

Vector2 Camera::HalfExtents() const {
    // Perspective is measured at depth 1: 90 degrees gives tan(45) = 1, and with an aspect of 2
    // the half-extents are {2, 1}.
    float halfHeight = orthographic_ ? orthographicSize_ : std::tan(fieldOfView_ * 0.5f * math::Deg2Rad);
    return {halfHeight * aspect(), halfHeight};
}

Vector3 Camera::ToCamera(const Vector3& p) const {
    const Transform* t = transform();
    // Scale is left out, so depths stay in world units even on a scaled object.
    return glm::inverse(t->rotation()) * (p - t->position());
}

Vector3 Camera::FromCamera(const Vector3& p) const {
    const Transform* t = transform();
    return t->position() + t->rotation() * p;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    Vector3 c = ToCamera(world);
    Vector2 half = HalfExtents();
    float scale = 1.0f;
    if (!orthographic_) {
        // A point in the camera's own plane has no projection; keep it finite and on its side.
        float z = std::fabs(c.z) < 1e-7f ? std::copysign(1e-7f, c.z) : c.z;
        scale = 1.0f / z;
    }
    // Maps -half..half to 0..1: with half.x = 2, a perspective point at x = 5, depth 10 gives 0.5
    // / 2 = 0.25, hence 0.625. The depth goes out undivided, so the inverse can use it and a point
    // behind the camera has a negative z.
    return {(c.x * scale / half.x + 1) * 0.5f, (c.y * scale / half.y + 1) * 0.5f, c.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    Vector2 half = HalfExtents();
    // In perspective the view widens with depth, so at z = 0 every viewport point lands on the
    // camera's position.
    float scale = orthographic_ ? 1.0f : v.z;
    return FromCamera({(v.x * 2 - 1) * half.x * scale, (v.y * 2 - 1) * half.y * scale, v.z});
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    Vector3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
    return ViewportToWorldPoint(
        {s.x / static_cast<float>(pixelWidth()), s.y / static_cast<float>(pixelHeight()), s.z});
}

const Matrix4& Camera::viewMatrix() const {
    const Transform* t = transform();
    const uint64_t stamp = t->poseStamp();
    if (stamp == viewStamp_) return view_;
    Matrix4 cameraToWorld = glm::translate(Matrix4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
    // Camera space looks along +Z and the eye along -Z, so z is mirrored last: a point 5 ahead
    // ends up at z = -5.
    view_ = glm::scale(Matrix4(1.0f), Vector3{1, 1, -1}) * glm::inverse(cameraToWorld);
    viewStamp_ = stamp;
    return view_;
}

const Matrix4& Camera::projectionMatrix() const {
    const ProjectionInputs inputs{fieldOfView_, near_,         far_,         orthographicSize_,
                                  orthographic_, pixelWidth(), pixelHeight()};
    // The flag is needed because the stored inputs mean nothing until a first matrix has been
    // built.
    if (hasProjection_ && inputs == static_cast<const ProjectionInputs&>(projectionInputs_)) return projection_;
    if (orthographic_) {
        Vector2 half = HalfExtents();
        projection_ = glm::ortho(-half.x, half.x, -half.y, half.y, near_, far_);
    } else {
        projection_ = glm::perspective(fieldOfView_ * math::Deg2Rad, aspect(), near_, far_);
    }
    projectionInputs_ = inputs;
    hasProjection_ = true;
    return projection_;
}

}  // namespace engine
