#pragma once
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "game/framework/BaseSystem.h"

namespace Pellora::Systems::Cameras {

// Finds the two cameras of a run by the tag of their object, once per lifetime of the found
// camera: a camera destroyed (with its scene, say) is looked up again on the next read.
class CameraSystem : public BaseSystem<CameraSystem> {
    ENGINE_OBJECT(CameraSystem, BaseSystem<CameraSystem>, "Pellora.Systems.Cameras.CameraSystem")
public:
    static constexpr const char* kUICameraTag = "UICamera";
    static constexpr const char* kMainCameraTag = "MAINCamera";

    /// Null, with an error in the log, when no loaded object has the tag.
    engine::Camera* UICamera();
    engine::Camera* MainCamera();

    /// Shakes the camera (MainCamera when none is given) and puts its world position and rotation
    /// back when the shake completes; does nothing without a camera.
    void Shake(engine::Camera* camera, float duration, float strength, int vibrato, int randomness, bool fadeOut);
    /// The point of the UI camera's world at the screen position and depth where the main camera
    /// sees `position`.
    engine::Vector3 FromMainWorldPointToUIWorldPoint(const engine::Vector3& position);

private:
    static engine::Camera* Lookup(engine::Ref<engine::Camera>& cached, const char* tag);

    engine::Ref<engine::Camera> uiCamera;
    engine::Ref<engine::Camera> mainCamera;
};

}  // namespace Pellora::Systems::Cameras
