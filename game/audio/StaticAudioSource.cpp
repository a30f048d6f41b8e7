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
    engine::Camera* camera = nullptr;
    if (auto* cameras = Orvo::GetSystem<Cameras::CameraSystem>()) camera = cameras->MainCamera();
    engine::GameObject* go = world.CreateGameObject(objectName);
    if (camera) {
        go->transform()->SetParent(camera->transform(), false);
        go->transform()->SetLocalPosition({0, 0, 0});
    } else {
        engine::Log::Warningf("{}: no main camera to hear it by; the source stays at the world's origin", objectName);
        world.DontDestroyOnLoad(go);
    }
    auto* source = go->AddComponent<engine::AudioSource>();
    source->outputAudioMixerGroup = mixerGroup;
    source->playOnAwake = false;
    return source;
}

}  // namespace Pellora::Systems::AudioSystems::detail
