#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioModule.h"
#include "engine/backend/null/NullAudioDevice.h"
#include "engine/core/World.h"

namespace test_support {

// The null device that also writes down every voice started on it: the clip's name, the frame it
// started in and its parameters, so that a test can ask what was heard when.
class RecordingAudioDevice : public engine::NullAudioDevice {
public:
    struct Started {
        std::string clip;
        uint32_t frame;
        engine::VoiceParams params;
        engine::VoiceId voice;
    };

    explicit RecordingAudioDevice(engine::World& world) : world_(world) {}

    /// Puts a recording device on the world's audio module and returns it (owned by the module).
    static RecordingAudioDevice* Install(engine::World& world) {
        auto device = std::make_unique<RecordingAudioDevice>(world);
        RecordingAudioDevice* raw = device.get();
        engine::AudioModule::Of(world).SetDevice(std::move(device));
        return raw;
    }

    engine::VoiceId Play(const std::shared_ptr<const engine::AudioClip>& clip,
                         const engine::VoiceParams& p) override {
        engine::VoiceId voice = NullAudioDevice::Play(clip, p);
        started.push_back({clip ? clip->name() : std::string(), world_.time().frameCount, p, voice});
        return voice;
    }

    /// Voices of a clip whose name contains `clip`, started in `frame`.
    int StartedIn(uint32_t frame, const std::string& clip) const {
        int n = 0;
        for (const auto& s : started)
            if (s.frame == frame && s.clip == clip) ++n;
        return n;
    }
    /// A voice of that clip is sounding now.
    bool Sounding(const std::string& clip) const {
        for (const auto& s : started)
            if (s.clip == clip && IsAlive(s.voice)) return true;
        return false;
    }
    std::string Summary() const {
        std::string out;
        for (const auto& s : started) out += s.clip + "@" + std::to_string(s.frame) + " ";
        return out;
    }

    std::vector<Started> started;

private:
    engine::World& world_;
};

}  // namespace test_support
