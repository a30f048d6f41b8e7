/*
 * Builds the world the audio tests share and the sounds and pieces they play in it. A launch adds
 * the app system if needed, then creates the service inside a build, so that its lists and mixer
 * group are set before it starts. The audio module owns the device, and the world keeps a plain
 * pointer to it, through which tests read the voices started. A save file has to be stored before
 * the launch that should see it.
 */
#pragma once
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/backend/null/NullAudioDevice.h"
#include "engine/render/Camera.h"
#include "game/audio/MusicSystem.h"
#include "game/audio/SoundSystem.h"
#include "game/framework/SaveDataSerializer.h"
#include "game/framework/FrameworkTestWorld.h"

namespace audio_tests {

using Pellora::Systems::AudioSystems::MusicSystem::Music;
using Pellora::Systems::AudioSystems::MusicSystem::MusicSystem;
using Pellora::Systems::AudioSystems::MusicSystem::MusicType;
using Pellora::Systems::AudioSystems::SoundSystem::Sound;
using Pellora::Systems::AudioSystems::SoundSystem::SoundSystem;
using Pellora::Systems::AudioSystems::SoundSystem::SoundType;

/// The null device, noting every voice started: which clip, with what parameters.
struct RecordingDevice : engine::NullAudioDevice {
    struct Started {
        // Not owning: good for telling clips apart by address, not for keeping one alive.
        const engine::AudioClip* clip;
        engine::VoiceParams params;
    };
    std::vector<Started> started;
    engine::VoiceId Play(const std::shared_ptr<const engine::AudioClip>& clip, const engine::VoiceParams& params) override {
        // Noted first, then passed on, so the null device still gives out the voice id and counts
        // the live voices.
        started.push_back({clip.get(), params});
        return NullAudioDevice::Play(clip, params);
    }
};

inline std::shared_ptr<Sound> MakeSound(SoundType type, std::string name, float seconds = 0.5f, float volume = 0.75f) {
    auto s = std::make_shared<Sound>();
    s->type = type;
    s->name = std::move(name);
    // Reads s->name, since the parameter was moved from on the line before.
    s->clip = engine::AudioClip::Silent(s->name.empty() ? "unnamed" : s->name, seconds);
    s->volume = volume;
    return s;
}

inline std::shared_ptr<Music> MakeMusic(MusicType type, std::string name, float seconds = 30, bool loop = false) {
    auto m = std::make_shared<Music>();
    m->type = type;
    m->name = std::move(name);
    m->clip = engine::AudioClip::Silent(m->name, seconds);
    // Volume and pitch differ from 1, so a test can see them arrive in the voice's parameters.
    m->volume = 0.5f;
    m->pitch = 1.25f;
    m->loop = loop;
    return m;
}

// A run with the save and app services, a main camera to hang the shared sources under and a
// recording audio device.
struct AudioTestWorld : framework_tests::FrameworkTestWorld {
    RecordingDevice* device = nullptr;
    engine::GameObject* mainCamera = nullptr;
    std::shared_ptr<engine::AudioMixerGroup> sfx = std::make_shared<engine::AudioMixerGroup>();
    std::shared_ptr<engine::AudioMixerGroup> music = std::make_shared<engine::AudioMixerGroup>();

    AudioTestWorld() {
        auto d = std::make_unique<RecordingDevice>();
        // Taken before the move below empties d.
        device = d.get();
        engine::AudioModule::Of(world).SetDevice(std::move(d));
        AddMainCamera();
    }
    // Points mainCamera at the new camera and leaves an earlier one alone; a test that swaps
    // cameras destroys the old one first.
    engine::GameObject* AddMainCamera() {
        mainCamera = world.CreateGameObject("Main Camera");
        mainCamera->SetTag("MAINCamera");
        mainCamera->AddComponent<engine::Camera>();
        return mainCamera;
    }
    /// A save file as an earlier run left it.
    void StoreSave(const Pellora::Systems::SaveData& data) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a launch reads it.
        std::ofstream(savePath(), std::ios::binary)
            << Pellora::Systems::SaveDataSerializer::Serialize(data, Pellora::Systems::SaveFormat::JSON);
    }
    void EnsureAppSystem() {
        if (!Pellora::Orvo::FindSystem<Pellora::Systems::AppSystem>()) AddAppSystem();
    }
    SoundSystem* LaunchSound(std::vector<std::shared_ptr<Sound>> sounds) {
        EnsureAppSystem();
        world.BeginBuild();
        engine::GameObject* go = world.CreateGameObject("SoundSystem");
        auto* s = go->AddComponent<SoundSystem>();
        s->soundMixerGroup = sfx;
        s->uiSounds = std::move(sounds);
        world.EndBuild({go});
        return s;
    }
    MusicSystem* LaunchMusic(std::vector<std::shared_ptr<Music>> pieces) {
        EnsureAppSystem();
        world.BeginBuild();
        engine::GameObject* go = world.CreateGameObject("MusicSystem");
        auto* s = go->AddComponent<MusicSystem>();
        s->musicMixerGroup = music;
        s->musicList = std::move(pieces);
        world.EndBuild({go});
        return s;
    }
    size_t StartsOf(const std::shared_ptr<engine::AudioClip>& clip) const {
        size_t n = 0;
        // Compares addresses, so two clips of the same name count apart; each match adds 1.
        for (auto& s : device->started) n += s.clip == clip.get();
        return n;
    }
};

}  // namespace audio_tests
