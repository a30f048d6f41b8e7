#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <map>
#include <utility>
#include <vector>

#include "engine/audio/AudioDevice.h"

#include <SDL_mixer.h>

namespace engine {

// Sound through SDL2_mixer: one mixer channel per voice, its volume the voice's gain and its
// panning the voice's pan. SDL2_mixer cannot change a chunk's rate, so a voice plays a copy of its
// clip resampled for its pitch: pitches are rounded to steps of 1/20 (0.1 .. 4), and each clip
// and step is converted to the device's format once and kept while the clip lives, the least
// recently used going first when more than kCachedChunks are kept. A pitch change while playing
// goes on from the same place in the clip; a pitch that rounds to 0 holds the voice where it is.
// When every channel is busy a new voice takes the channel of the least important voice that
// matters less than it.
class DesktopAudioDevice : public AudioDevice {
public:
    static constexpr int kChannels = 32;
    static constexpr size_t kCachedChunks = 48;
    static constexpr int kPitchSteps = 20;  ///< per unit of pitch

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
    /// Converted copies kept, one per clip and pitch step.
    size_t cachedChunks() const { return chunks_.size(); }
    /// The pitch a voice sounds at (0 while held); 0 for a voice that is over.
    float PlayedPitch(VoiceId voice) const;

private:
    DesktopAudioDevice(int frequency, uint16_t format, int channels);
    struct Converted {
        std::weak_ptr<const AudioClip> clip;
        Mix_Chunk* chunk = nullptr;
        std::vector<uint8_t> bytes;
        uint64_t lastUse = 0;
    };
    using ChunkKey = std::pair<const AudioClip*, int>;  ///< clip, pitch step
    struct Voice {
        uint32_t generation = 0;
        bool active = false;
        bool paused = false;
        VoiceParams params;
        double position = 0, length = 0;  ///< seconds of the clip
        std::shared_ptr<const AudioClip> clip;
        int step = kPitchSteps;       ///< 0: held by a pitch of 0
        Converted* source = nullptr;  ///< what the channel plays from
        bool playingTail = false;     ///< a looping voice whose pitch changed plays the rest first
        Mix_Chunk tail{};             ///< the rest of `source` from where the pitch changed
    };
    static int StepOf(float pitch);
    Converted* ChunkFor(const std::shared_ptr<const AudioClip>& clip, int step);
    int ChannelOf(VoiceId voice) const;
    void Apply(int channel, const VoiceParams& params);
    /// Plays `v` on `channel` from its position at its step; false when the mixer refuses or a
    /// one-shot has nothing left to play.
    bool Start(int channel, Voice& v);
    void DropUnusedChunks();

    int frequency_;
    uint16_t format_;
    int channels_;
    Voice voices_[kChannels];
    std::map<ChunkKey, Converted> chunks_;
    uint64_t uses_ = 0;
    bool appPaused_ = false;
};

}  // namespace engine
