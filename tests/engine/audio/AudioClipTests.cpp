/*
 * Checks WAV decoding on files built byte by byte in memory, then loading by file name and through
 * Content. The helpers write a header, an optional extra chunk and a sample ramp from a WavSpec,
 * so a test changes one field to get one kind of broken file. Decoding reports faults by
 * exception, while AudioClip::Load turns them into a logged error and a null clip.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/content/Content.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
// Writes the low bytes of v, lowest first, as WAV stores numbers: 8000 in 4 bytes gives 0x40,
// 0x1F, 0, 0.
void Put(std::vector<uint8_t>& b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Tag(std::vector<uint8_t>& b, const char* t) { b.insert(b.end(), t, t + 4); }

struct WavSpec {
    uint16_t format = 1;
    uint16_t channels = 2;
    uint32_t rate = 8000;
    uint16_t bits = 16;
    uint32_t frames = 4;
    bool extraChunk = false;       // an odd-sized chunk before the data
    uint32_t dataSizeBonus = 0;    // a data chunk claiming more than the file has
};

std::vector<uint8_t> Wav(const WavSpec& s) {
    std::vector<uint8_t> b;
    Tag(b, "RIFF");
    // The RIFF size stays 0, so the decoding test passes only if the decoder does without it.
    Put(b, 0, 4);
    Tag(b, "WAVE");
    Tag(b, "fmt ");
    Put(b, 16, 4);
    Put(b, s.format, 2);
    Put(b, s.channels, 2);
    Put(b, s.rate, 4);
    Put(b, s.rate * s.channels * s.bits / 8, 4);
    Put(b, s.channels * s.bits / 8, 2);
    Put(b, s.bits, 2);
    if (s.extraChunk) {
        Tag(b, "LIST");
        // The size counts the 3 bytes without the pad, so a reader has to skip 4 to reach the data
        // tag.
        Put(b, 3, 4);
        b.insert(b.end(), {'a', 'b', 'c', 0});  // 3 bytes and a pad byte
    }
    Tag(b, "data");
    // 2 bytes a sample whatever bits says: 4 frames of 2 channels make 16 bytes.
    uint32_t bytes = s.frames * s.channels * 2;
    Put(b, bytes + s.dataSizeBonus, 4);
    // A ramp, so that a lost or shifted sample shows: sample 0 is -3000 and sample 7 is 4000.
    for (uint32_t i = 0; i < s.frames * s.channels; ++i) Put(b, static_cast<uint16_t>(static_cast<int16_t>(i * 1000 - 3000)), 2);
    return b;
}
}  // namespace

TEST(WavDecoding, ReadsSixteenBitPcmAcrossOtherChunks) {
    WavSpec format;
    format.extraChunk = true;
    PcmData pcm = DecodeWav(Wav(format));
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_EQ(pcm.frequency, 8000);
    EXPECT_EQ(pcm.frames(), 4);
    ASSERT_EQ(pcm.samples.size(), 8u);
    EXPECT_EQ(pcm.samples[0], -3000);
    EXPECT_EQ(pcm.samples[7], 4000);
    AudioClip clip("x", pcm);
    EXPECT_FLOAT_EQ(clip.length(), 4.0f / 8000);
}

TEST(WavDecoding, BrokenFilesSayWhatIsWrong) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    WavSpec eightBit, adpcm, truncated;
    eightBit.bits = 8;
    adpcm.format = 2;
    truncated.dataSizeBonus = 100;
    std::vector<uint8_t> headerOnly = Wav({});
    // Keeps the RIFF tag, size and WAVE tag, and cuts off the chunks.
    headerOnly.resize(12);
    // The text is 12 bytes long, as many as the header-only case, so it is refused for its content
    // and not for its length.
    const Case cases[] = {
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a WAV file"},
        {"8-bit", Wav(eightBit), "8-bit samples; only 16-bit PCM is read"},
        {"ADPCM", Wav(adpcm), "format 2 is not PCM"},
        {"truncated", Wav(truncated), "runs past the end of the file"},
        {"no chunks", headerOnly, "no format chunk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            DecodeWav(c.bytes);
            ADD_FAILURE() << "decoded";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(AudioClipLoading, ABrokenFileIsLoggedWithItsNameAndGivesNoClip) {
    TestWorld tw;
    std::string file = testing::TempDir() + "broken.wav";
    // Only 4 bytes follow the 12-byte header, too few for a chunk's tag and size.
    std::ofstream(file, std::ios::binary) << "RIFF....WAVEjunk";
    EXPECT_EQ(AudioClip::Load(file), nullptr);
    EXPECT_TRUE(tw.log.Contains(LogType::Error, "AudioClip '" + file + "': no format chunk"));
    EXPECT_EQ(AudioClip::Load(file + ".missing"), nullptr);
    EXPECT_TRUE(tw.log.Contains(LogType::Error, "AudioClip '" + file + ".missing': does not exist"));
    std::remove(file.c_str());
}

TEST(AudioClipLoading, TheGamesSoundsLoadAsSharedContentAssets) {
    TestWorld tw;
    Content& content = Content::Of(tw.world);
    content.SetRoot(PELLORA_SOURCE_CONTENT_DIR);
    for (const char* name : {"click", "collect", "cut", "shave", "win", "fail", "toggle_on", "toggle_off", "coin",
                             "music_loop"}) {
        SCOPED_TRACE(name);
        std::string path = std::string("sounds/") + name + ".wav";
        auto clip = content.LoadAsset<AudioClip>(path);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->name(), name);
        EXPECT_EQ(clip->contentPath(), path);
        EXPECT_GT(clip->length(), 0.02f);
        EXPECT_LT(clip->length(), 10.0f);
        // A second load while clip is held gives the same object, not an equal copy.
        EXPECT_EQ(content.LoadAsset<AudioClip>(path), clip);
    }
    EXPECT_EQ(tw.log.Count(LogType::Error), 0u);
}
