#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDevice.h"

struct Mix_Chunk;

namespace engine {

// Sound through SDL2_mixer: one mixer channel per voice, its volume the voice's gain and its
// panning the voice's pan. Clips are converted to the device's format once and kept while the
// clip lives. When every channel is busy a new voice takes the channel of the least important
// voice that matters less than it. SDL2_mixer cannot change a chunk's rate, so pitch only scales
// the clock a voice's position is counted by.
class DesktopAudioDevice : public AudioDevice {
public:
    static constexpr int kChannels = 32;

    /// Null, with the reason in `error`, when no audio device opens.
    static std::unique_ptr<DesktopAudioDevice> Open(std::string& error);
    ~DesktopAudioDevice() override;

    VoiceId Play(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) override;
    void SetParams(VoiceId voice, const VoiceParams& params) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void Stop(VoiceId voice) override;
    bool IsAlive(VoiceId voice) const override;
    float Position(VoiceId voice) const override;
    void Advance(float seconds) override;

    /// The application went to the background: everything stops sounding until it comes back;
    /// voices paused on their own stay paused.
    void SetApplicationPaused(bool paused);

private:
    DesktopAudioDevice(int frequency, uint16_t format, int channels);
    struct Voice {
        uint32_t generation = 0;
        bool active = false;
        bool paused = false;
        VoiceParams params;
        double position = 0, length = 0;
    };
    struct Converted {
        std::weak_ptr<const AudioClip> clip;
        Mix_Chunk* chunk = nullptr;
        std::vector<uint8_t> bytes;
    };
    Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);
    int ChannelOf(VoiceId voice) const;
    void Apply(int channel, const VoiceParams& params);
    void DropExpiredChunks();

    int frequency_;
    uint16_t format_;
    int channels_;
    Voice voices_[kChannels];
    std::unordered_map<const AudioClip*, Converted> chunks_;
    bool appPaused_ = false;
};

}  // namespace engine
