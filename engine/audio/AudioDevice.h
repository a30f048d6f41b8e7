#pragma once
#include <cstdint>
#include <memory>

namespace engine {

class AudioClip;

/// A playing sound on a device; 0 is no voice.
using VoiceId = uint64_t;
constexpr VoiceId kNoVoice = 0;

/// What a device needs to know to sound one voice; the audio module works it out from the source,
/// its mixer group and the listener.
struct VoiceParams {
    float gain = 1;       ///< 0..1, everything applied
    float pan = 0;        ///< -1 left .. 1 right
    float pitch = 1;      ///< playback rate
    int priority = 128;   ///< 0 most important .. 256 least, for devices that run out of voices
    bool loop = false;
};

// Sound output behind the audio module. Voices end on their own when their clip is over (never,
// when looping); a device decides that from the time it is given in Advance, so a headless device
// stays deterministic.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    /// Starts `clip` from its beginning; kNoVoice when the device cannot.
    virtual VoiceId Play(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) = 0;
    virtual void SetParams(VoiceId voice, const VoiceParams& params) = 0;
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    virtual void Stop(VoiceId voice) = 0;
    /// Started and not yet over or stopped; a paused voice is still alive.
    virtual bool IsAlive(VoiceId voice) const = 0;
    /// Seconds into the clip.
    virtual float Position(VoiceId voice) const = 0;
    /// Once per frame, with the real seconds since the last call.
    virtual void Advance(float seconds) = 0;
};

}  // namespace engine
