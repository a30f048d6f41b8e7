#include "game/audio/StaticAudioSource.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/framework/Orvo.h"
#include "game/framework/cameras/CameraSystem.h"

namespace Pellora::Systems::AudioSystems::detail {

engine::AudioSource* CreateSharedAudioSource(const std::string& objectName,
                                             const std::shared_ptr<engine::AudioMixerGroup>& mixerGroup) {
    engine::World& world = engine::World::Current();
    // The services start before the game scene brings the main camera: asking the camera
    // service then would report a missing camera that is simply not loaded yet.
    engine::Camera* camera = nullptr;
    engine::GameObject* tagged = world.FindWithTag(Cameras::CameraSystem::kMainCameraTag);
    if (tagged && tagged->GetComponent<engine::Camera>())
        if (auto* cameras = Orvo::GetSystem<Cameras::CameraSystem>()) camera = cameras->MainCamera();
    engine::GameObject* go = world.CreateGameObject(objectName);
    if (camera) {
        go->transform()->SetParent(camera->transform(), false);
        go->transform()->SetLocalPosition({0, 0, 0});
    } else {
        // A shared source plays flat (not positional), so it sounds the same wherever it is.
        engine::Log::Infof("{}: no main camera loaded yet; the source waits in the persistent scene", objectName);
        world.DontDestroyOnLoad(go);
    }
    auto* source = go->AddComponent<engine::AudioSource>();
    source->outputAudioMixerGroup = mixerGroup;
    source->playOnAwake = false;
    return source;
}

}  // namespace Pellora::Systems::AudioSystems::detail
