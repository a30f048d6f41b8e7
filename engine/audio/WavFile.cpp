/*
 * Reads 16-bit PCM out of a RIFF/WAVE file held in memory. DecodeWav walks the chunks after the
 * 12-byte header, takes the layout from the format chunk and returns at the first data chunk;
 * other chunks are skipped. Every problem ends in an exception thrown by Fail, so a caller gets
 * either complete data or none. ReadWavFile loads the bytes through the content system's reader
 * and passes them on.
 */
#include "engine/audio/WavFile.h"

#include <fmt/format.h>

#include <cstring>
#include <stdexcept>
#include <string_view>

#include "engine/content/Content.h"

namespace engine {
namespace {

// Builds the value byte by byte, lowest first, so it does not depend on the machine's byte order
// or on the alignment of `p`.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
bool Tag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

[[noreturn]] void Fail(const std::string& why) { throw std::runtime_error(why); }

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

}  // namespace

PcmData DecodeWav(std::span<const uint8_t> bytes) {
    if (bytes.size() < 12 || !Tag(bytes.data(), "RIFF") || !Tag(bytes.data() + 8, "WAVE"))
        Fail("not a WAV file (no RIFF/WAVE header)");
    PcmData pcm;
    bool haveFormat = false;
    int bits = 0;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + at;
        uint32_t size = U32(chunk + 4);
        size_t body = at + 8;
        if (Tag(chunk, "fmt ")) {
            if (size < 16 || body + 16 > bytes.size()) Fail("format chunk is cut short");
            const uint8_t* f = bytes.data() + body;
            uint16_t format = U16(f);
            // The extensible format keeps the real format code in the first two bytes of its
            // sub-format field, 24 bytes into the chunk.
            if (format == kFormatExtensible && size >= 40 && body + 40 <= bytes.size()) format = U16(f + 24);
            pcm.channels = U16(f + 2);
            pcm.frequency = static_cast<int>(U32(f + 4));
            bits = U16(f + 14);
            if (format != kFormatPcm) Fail(fmt::format("format {} is not PCM", format));
            if (bits != 16) Fail(fmt::format("{}-bit samples; only 16-bit PCM is read", bits));
            if (pcm.channels < 1 || pcm.channels > 8) Fail(fmt::format("{} channels", pcm.channels));
            if (pcm.frequency < 1000 || pcm.frequency > 384000) Fail(fmt::format("sample rate {} Hz", pcm.frequency));
            haveFormat = true;
        } else if (Tag(chunk, "data")) {
            // Without the channel count the size of a frame is unknown, so the order of the two
            // chunks matters.
            if (!haveFormat) Fail("data chunk before the format chunk");
            if (body + size > bytes.size())
                Fail(fmt::format("data chunk of {} bytes runs past the end of the file ({} bytes left)", size,
                                 bytes.size() - body));
            size_t frameBytes = static_cast<size_t>(pcm.channels) * 2;
            // Drops an incomplete last frame: 10 bytes of stereo hold 2 whole frames of 4 bytes,
            // which gives 4 samples.
            size_t count = (size / frameBytes) * pcm.channels;
            pcm.samples.resize(count);
            for (size_t i = 0; i < count; ++i) pcm.samples[i] = static_cast<int16_t>(U16(bytes.data() + body + i * 2));
            return pcm;
        }
        // A chunk of 5 bytes takes up 6, so one at offset 12 is followed by the next at 26, its
        // 8-byte header included.
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    Fail(haveFormat ? "no data chunk" : "no format chunk");
}

PcmData ReadWavFile(const std::string& file) {
    // As any content file: never a FIFO or a device (which could block or never end), never more
    // than the size limit.
    std::string bytes, why;
    if (!Content::ReadFileText(file, ContentLimits::kMaxFileBytes, bytes, why)) Fail(why);
    return DecodeWav(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace engine
