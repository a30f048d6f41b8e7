#pragma once
#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace engine {

/// What a virtual camera asks of the real camera's optics.
struct Lens {
    float fieldOfView = 60;  ///< vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float orthographicSize = 5;  ///< half the view's height in world units

    void Describe(FieldVisitor& v) {
        v("fieldOfView", fieldOfView);
        v("nearClipPlane", nearClipPlane);
        v("farClipPlane", farClipPlane);
        v("orthographicSize", orthographicSize);
    }

    static Lens Lerp(const Lens& a, const Lens& b, float t) {
        return {math::LerpUnclamped(a.fieldOfView, b.fieldOfView, t),
                math::LerpUnclamped(a.nearClipPlane, b.nearClipPlane, t),
                math::LerpUnclamped(a.farClipPlane, b.farClipPlane, t),
                math::LerpUnclamped(a.orthographicSize, b.orthographicSize, t)};
    }
};

/// Where a camera is, where it looks and through which lens.
struct CameraState {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    Lens lens;

    static CameraState Lerp(const CameraState& a, const CameraState& b, float t) {
        return {math::Lerp(a.position, b.position, t), glm::slerp(a.rotation, b.rotation, t), Lens::Lerp(a.lens, b.lens, t)};
    }
};

}  // namespace engine
