/*
 * Finds the UI and main cameras by tag, shakes a camera, and carries a point from the main
 * camera's view into the UI camera's world. Both accessors go through Lookup, which fills the
 * reference kept for that camera. Shake and the point conversion get their cameras from these
 * accessors, so a failed search is logged in Lookup and the callers only test for null.
 */
#include "game/framework/cameras/CameraSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"

namespace Pellora::Systems::Cameras {

ENGINE_REGISTER(CameraSystem)

engine::Camera* CameraSystem::Lookup(engine::Ref<engine::Camera>& cached, const char* tag) {
    if (cached) return cached.get();
    engine::GameObject* tagged = engine::World::Current().FindWithTag(tag);
    engine::Camera* camera = tagged ? tagged->GetComponent<engine::Camera>() : nullptr;
    // A tagged object without a camera component fails like a missing object. The failure is not
    // cached, so a camera loaded later is found by the next call.
    if (!camera) {
        engine::Log::Errorf("CameraSystem: no loaded object tagged '{}' has a camera", tag);
        return nullptr;
    }
    cached = camera;
    return camera;
}

engine::Camera* CameraSystem::UICamera() { return Lookup(uiCamera, kUICameraTag); }

engine::Camera* CameraSystem::MainCamera() { return Lookup(mainCamera, kMainCameraTag); }

void CameraSystem::Shake(engine::Camera* camera, float duration, float strength, int vibrato, int randomness,
                         bool fadeOut) {
    if (!camera) camera = MainCamera();
    if (!camera) return;
    engine::Transform* transform = camera->transform();
    auto& tweens = engine::TweenManager::Current();
    // Earlier tweens on this transform are ended before the pose is read. Otherwise a second shake
    // could record an offset pose as the one to return to.
    tweens.Kill(transform, true);
    engine::Vector3 position = transform->position();
    engine::Quaternion rotation = transform->rotation();
    // The shake outlives this call, so its completion holds a checked reference: the camera may be
    // destroyed before then.
    engine::Ref<engine::Transform> target(transform);
    tweens.ShakePosition(transform, duration, strength, vibrato, static_cast<float>(randomness), fadeOut)
        .OnComplete([target, position, rotation] {
            if (target) target->SetPositionAndRotation(position, rotation);
        });
}

engine::Vector3 CameraSystem::FromMainWorldPointToUIWorldPoint(const engine::Vector3& position) {
    engine::Camera* main = MainCamera();
    engine::Camera* ui = UICamera();
    // With either camera missing, the point comes back unconverted, still in the main camera's
    // world.
    if (!main || !ui) return position;
    return ui->ScreenToWorldPoint(main->WorldToScreenPoint(position));
}

}  // namespace Pellora::Systems::Cameras
