#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace engine {

// Sounds nothing but keeps time: a voice lives for its clip's length divided by |pitch| of the
// real time given to Advance (for ever when looping), paused time not counted.
class NullAudioDevice : public AudioDevice {
public:
    // The first sounds of a run take ready slots instead of growing the lists.
    NullAudioDevice() {
        voices_.reserve(kReservedVoices);
        free_.reserve(kReservedVoices);
    }
    VoiceId Play(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) override;
    void SetParams(VoiceId voice, const VoiceParams& params) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void Stop(VoiceId voice) override;
    bool IsAlive(VoiceId voice) const override;
    float Position(VoiceId voice) const override;
    void Advance(float seconds) override;

    int aliveVoices() const { return alive_; }
    VoiceId lastVoice() const { return last_; }
    /// The parameters a voice was last given; null for a voice that is over.
    const VoiceParams* ParamsOf(VoiceId voice) const;

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        VoiceParams params;
        double position = 0;  ///< seconds into the clip
        double length = 0;
        uint32_t generation = 0;
        bool alive = false;
        bool paused = false;
    };
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;
    void Release(Voice& v, uint32_t index);

    static constexpr size_t kReservedVoices = 32;
    std::vector<Voice> voices_;
    std::vector<uint32_t> free_;
    int alive_ = 0;
    VoiceId last_ = kNoVoice;
};

}  // namespace engine
