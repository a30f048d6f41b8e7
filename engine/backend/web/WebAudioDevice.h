#pragma once
#include <memory>
#include <unordered_map>

#include "engine/backend/null/NullAudioDevice.h"

namespace engine {

// Sound through Web Audio. Which voices are alive and where they are stays the null device's
// bookkeeping (driven by the frame's time, as on every platform); each voice is mirrored by a
// buffer source in the page. Browsers start an audio context only after a first touch: voices
// started before it are kept, looping ones (music) sound from that touch on, one-shots that are
// already over are dropped. The background silences everything; coming back restores it.
class WebAudioDevice : public NullAudioDevice {
public:
    WebAudioDevice();
    ~WebAudioDevice() override;

    VoiceId Play(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) override;
    void SetParams(VoiceId voice, const VoiceParams& params) override;
    void SetPaused(VoiceId voice, bool paused) override;
    void Stop(VoiceId voice) override;
    void Advance(float seconds) override;

    void SetApplicationPaused(bool paused);
    /// The page's audio context is running (after the first touch, while visible).
    static bool Running();

private:
    int BufferFor(const std::shared_ptr<const AudioClip>& clip);
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        int id = 0;
    };
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    int nextBuffer_ = 1;
};

}  // namespace engine
