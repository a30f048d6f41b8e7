#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/WavFile.h"
#include "engine/content/DataAsset.h"

namespace engine {

/// A sound in memory: 16-bit PCM. Content references load WAV files ({"asset": "sounds/cut.wav"}).
class AudioClip : public DataAsset {
    ENGINE_OBJECT(AudioClip, DataAsset, "engine.AudioClip")
public:
    AudioClip() = default;
    AudioClip(std::string name, PcmData pcm);

    /// Silence of the given length (tests, sounds made in code).
    static std::shared_ptr<AudioClip> Silent(std::string name, float seconds, int frequency = 22050, int channels = 1);
    /// Reads a WAV file outside the content system; null and a logged error on failure.
    static std::shared_ptr<AudioClip> Load(const std::string& file);

    /// Seconds at pitch 1.
    float length() const;
    /// Sample frames per channel.
    int samples() const { return pcm_.frames(); }
    int channels() const { return pcm_.channels; }
    int frequency() const { return pcm_.frequency; }
    /// Interleaved samples.
    const std::vector<int16_t>& data() const { return pcm_.samples; }

private:
    PcmData pcm_;
};

}  // namespace engine
