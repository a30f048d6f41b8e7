#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// Decoded 16-bit PCM: interleaved samples, `frames` per channel.
struct PcmData {
    int channels = 1;
    int frequency = 44100;
    std::vector<int16_t> samples;
    int frames() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
};

// RIFF/WAVE with 16-bit PCM (plain or extensible format). Safe on any thread. Failures throw
// std::runtime_error with a message that says what is wrong but not which file: the caller knows.
PcmData DecodeWav(std::span<const uint8_t> bytes);
PcmData ReadWavFile(const std::string& file);

}  // namespace engine
