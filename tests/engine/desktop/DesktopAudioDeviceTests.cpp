/*
 * Plays silent clips through the device and compares what it reports about a voice with the state
 * of the SDL_mixer channel that voice sits on. Two clocks are at work: Advance moves the device's
 * own positions by a given time, while the mixer uses up its buffers in real time. Many
 * expectations therefore depend on how far each clock has come. The fixture opens a new device for
 * each test and skips the test when opening fails.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/backend/desktop/DesktopAudioDevice.h"

using namespace engine;

namespace {
// SDL's dummy driver mixes into nothing, so these run on machines without a sound card.
struct DesktopAudioDeviceTest : ::testing::Test {
    std::unique_ptr<DesktopAudioDevice> device;
    std::shared_ptr<AudioClip> shortClip = AudioClip::Silent("short", 2.0f, 22050, 1);
    // Tests count on these 4 seconds when they work out where a loop wraps and how much of the
    // clip is left.
    std::shared_ptr<AudioClip> music = AudioClip::Silent("music", 4.0f, 44100, 2);
    void SetUp() override {
        // SDL reads the driver's name from the environment when audio starts, so this has to come
        // before Open.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        device = DesktopAudioDevice::Open(error);
        if (!device) GTEST_SKIP() << "no dummy audio driver: " << error;
    }
    // The low 32 bits of an id are its channel plus one: low bits of 1 mean channel 0. Low bits of
    // 0 would give -1, which the mixer's query calls take to mean all channels.
    static int Channel(VoiceId v) { return static_cast<int>(v & 0xFFFFFFFFu) - 1; }
};
}  // namespace

TEST_F(DesktopAudioDeviceTest, OneShotsOverlapOnTheirOwnChannels) {
    VoiceId a = device->Play(shortClip, {});
    VoiceId b = device->Play(shortClip, {});
    VoiceId c = device->Play(music, {});
    ASSERT_NE(a, kNoVoice);
    ASSERT_NE(b, kNoVoice);
    EXPECT_NE(Channel(a), Channel(b));
    EXPECT_NE(Channel(b), Channel(c));
    EXPECT_TRUE(device->IsAlive(a) && device->IsAlive(b) && device->IsAlive(c));
    device->Stop(a);
    EXPECT_FALSE(device->IsAlive(a));
    EXPECT_TRUE(device->IsAlive(b));
    EXPECT_EQ(Mix_Playing(Channel(a)), 0);
}

TEST_F(DesktopAudioDeviceTest, AStoppedVoicesIdDoesNotReachTheVoiceThatReusesItsChannel) {
    VoiceId a = device->Play(shortClip, {});
    device->Stop(a);
    VoiceId b = device->Play(shortClip, {});
    // Without the same channel the rest would prove nothing: the old id must be told from the new
    // one by its upper bits alone.
    ASSERT_EQ(Channel(a), Channel(b));
    EXPECT_NE(a, b);
    device->Stop(a);
    EXPECT_TRUE(device->IsAlive(b));
    device->SetPaused(a, true);
    EXPECT_EQ(Mix_Paused(Channel(b)), 0);
}

TEST_F(DesktopAudioDeviceTest, MusicPausesAndResumesFromWhereItWas) {
    VoiceParams p;
    p.loop = true;
    VoiceId m = device->Play(music, p);
    device->Advance(1.5f);
    ASSERT_TRUE(device->IsAlive(m)) << Mix_Playing(Channel(m));
    device->SetPaused(m, true);
    EXPECT_NE(Mix_Paused(Channel(m)), 0);
    // Time that passes during the pause must not count, so the position stays at 1.5.
    device->Advance(1.0f);
    EXPECT_FLOAT_EQ(device->Position(m), 1.5f);
    EXPECT_TRUE(device->IsAlive(m)) << "a paused voice is still alive";
    device->SetPaused(m, false);
    EXPECT_EQ(Mix_Paused(Channel(m)), 0);
    // 1.5 + 3.0 is 4.5 seconds, which in a clip of 4 seconds wraps to 0.5.
    device->Advance(3.0f);
    EXPECT_FLOAT_EQ(device->Position(m), 0.5f) << "looping wraps round the clip";
}

TEST_F(DesktopAudioDeviceTest, GainAndPanGoToTheChannel) {
    VoiceParams p;
    p.gain = 0.5f;
    VoiceId v = device->Play(shortClip, p);
    // A volume of -1 asks for the current value and sets nothing.
    EXPECT_EQ(Mix_Volume(Channel(v), -1), MIX_MAX_VOLUME / 2);
    p.gain = 0;
    device->SetParams(v, p);
    EXPECT_EQ(Mix_Volume(Channel(v), -1), 0);
}

// The application's pause and a voice's own pause are separate: lifting the first must not lift
// the second.
TEST_F(DesktopAudioDeviceTest, TheBackgroundSilencesAllButKeepsOwnPausesOnReturn) {
    VoiceId music1 = device->Play(music, {});
    VoiceId paused = device->Play(shortClip, {});
    device->SetPaused(paused, true);
    device->SetApplicationPaused(true);
    EXPECT_NE(Mix_Paused(Channel(music1)), 0);
    device->Advance(1.0f);
    EXPECT_FLOAT_EQ(device->Position(music1), 0);
    device->SetApplicationPaused(false);
    EXPECT_EQ(Mix_Paused(Channel(music1)), 0);
    EXPECT_NE(Mix_Paused(Channel(paused)), 0);
}

TEST_F(DesktopAudioDeviceTest, WithEveryChannelBusyOnlyALessImportantVoiceGivesWay) {
    VoiceParams low;
    low.priority = 200;
    // A larger number means a less important voice: 200 gives way to 10 below, while an equal 200
    // is turned away.
    for (int i = 0; i < DesktopAudioDevice::kChannels; ++i) ASSERT_NE(device->Play(shortClip, low), kNoVoice);
    VoiceParams same = low;
    EXPECT_EQ(device->Play(shortClip, same), kNoVoice);
    VoiceParams high;
    high.priority = 10;
    VoiceId v = device->Play(shortClip, high);
    ASSERT_NE(v, kNoVoice);
    EXPECT_TRUE(device->IsAlive(v));
    // The count stays at kChannels, so the important voice took over a channel and no further one
    // was silenced.
    int alive = 0;
    for (int i = 0; i < DesktopAudioDevice::kChannels; ++i) alive += Mix_Playing(i) ? 1 : 0;
    EXPECT_EQ(alive, DesktopAudioDevice::kChannels);
}

TEST_F(DesktopAudioDeviceTest, PitchPlaysAResampledCopyThatEndsSoonerOrLater) {
    VoiceId base = device->Play(shortClip, {});
    ASSERT_NE(base, kNoVoice);
    const double baseBytes = Mix_GetChunk(Channel(base))->alen;
    device->Stop(base);
    // The played pitch drops the sign (-2 gives 2), takes a value close to 1 as 1 (1.02), stops at
    // 4 (9) and turns a very small one into 0 (0.01).
    const struct {
        float pitch, played;
    } kCases[] = {{1, 1}, {2, 2}, {0.5f, 0.5f}, {-2, 2}, {1.02f, 1}, {9, 4}, {0.01f, 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.pitch);
        VoiceParams p;
        p.pitch = c.pitch;
        VoiceId v = device->Play(shortClip, p);
        ASSERT_NE(v, kNoVoice);
        EXPECT_FLOAT_EQ(device->PlayedPitch(v), c.played);
        // A copy's length goes with the inverse of its pitch: at 2 it has half the bytes, at 0.5
        // twice as many.
        if (c.played > 0) EXPECT_NEAR(Mix_GetChunk(Channel(v))->alen / baseBytes, 1 / c.played, 0.01);
        else EXPECT_EQ(Mix_Playing(Channel(v)), 0) << "a pitch of 0 holds the voice silent";
        device->Advance(0.5f);
        // Positions are in seconds of the clip, not of listening. The pitch of 9, played as 4,
        // gets to 2.0 here, exactly the clip's end, and the voice must still count as alive.
        EXPECT_NEAR(device->Position(v), 0.5f * c.played, 1e-5f);
        EXPECT_TRUE(device->IsAlive(v));
        device->Stop(v);
    }
}

TEST_F(DesktopAudioDeviceTest, APitchChangeGoesOnFromTheSamePlaceInTheClip) {
    VoiceParams p;
    p.loop = true;
    VoiceId m = device->Play(music, p);
    ASSERT_NE(m, kNoVoice);
    const int ch = Channel(m);
    const double full = Mix_GetChunk(ch)->alen;  // 4 s of clip
    device->Advance(1.0f);
    p.pitch = 2;
    device->SetParams(m, p);
    // After 1 of 4 seconds, 3 are left; at double speed they last 1.5, and 1.5 / 4 is 0.375 of the
    // full length.
    EXPECT_NEAR(Mix_GetChunk(ch)->alen / full, 0.5 * 3 / 4, 0.01) << "the last 3 s of the clip at double speed";
    // Half a second at pitch 2 covers one second of the clip: 1.0 + 1.0 is 2.0.
    device->Advance(0.5f);
    EXPECT_FLOAT_EQ(device->Position(m), 2.0f);

    // A pitch of 0 empties the channel but keeps the voice and its place. Back at pitch 1, the 2
    // seconds left are half of the full length.
    p.pitch = 0;
    device->SetParams(m, p);
    device->Advance(1.0f);
    EXPECT_EQ(Mix_Playing(ch), 0);
    EXPECT_TRUE(device->IsAlive(m));
    EXPECT_FLOAT_EQ(device->Position(m), 2.0f);
    p.pitch = 1;
    device->SetParams(m, p);
    EXPECT_NE(Mix_Playing(ch), 0);
    EXPECT_NEAR(Mix_GetChunk(ch)->alen / full, 0.5, 0.01);
}

TEST_F(DesktopAudioDeviceTest, ALoopWhosePitchChangedLoopsWholeOnceTheRestIsPlayed) {
    auto blip = AudioClip::Silent("blip", 0.05f, 44100, 2);
    VoiceParams p;
    p.loop = true;
    VoiceId v = device->Play(blip, p);
    device->Advance(0.03f);
    p.pitch = 1.5f;
    device->SetParams(v, p);
    // About 0.02 of the 0.05 seconds are left here, so the whole clip at the same pitch is some
    // 2.5 times as long as this rest. That is why the last check can ask for more than twice.
    const Uint32 rest = Mix_GetChunk(Channel(v))->alen;
    // Only real time empties the channel, and the wait gives up after about one second. The
    // channel must be playing again after the Advance that follows.
    for (int i = 0; i < 100 && Mix_Playing(Channel(v)); ++i) SDL_Delay(10);  // the mixer plays the rest out
    device->Advance(0.01f);
    ASSERT_TRUE(device->IsAlive(v));
    EXPECT_NE(Mix_Playing(Channel(v)), 0);
    EXPECT_GT(Mix_GetChunk(Channel(v))->alen, rest * 2) << "the whole clip again, looping";
}

TEST_F(DesktopAudioDeviceTest, CopiesAreKeptPerClipAndPitchWithinTheirBound) {
    VoiceParams p;
    p.pitch = 1.5f;
    p.loop = true;
    VoiceId kept = device->Play(music, p);
    size_t copies = device->cachedChunks();
    device->Stop(device->Play(music, p));
    EXPECT_EQ(device->cachedChunks(), copies) << "the same pitch reuses its copy";
    // Kept as a bare address, to show later that the voice still plays from the very same buffer.
    const Uint8* playing = Mix_GetChunk(Channel(kept))->abuf;
    for (int i = 0; i < 80; ++i) {
        VoiceParams q;
        // The pitches run from 0.1 to 4.05 in steps of 0.05, to press on the cache's bound while
        // the looping voice still holds its copy.
        q.pitch = 0.1f + 0.05f * static_cast<float>(i);
        device->Stop(device->Play(shortClip, q));
        EXPECT_LE(device->cachedChunks(), DesktopAudioDevice::kCachedChunks);
    }
    EXPECT_TRUE(device->IsAlive(kept));
    EXPECT_EQ(Mix_GetChunk(Channel(kept))->abuf, playing) << "a copy in use is never dropped";
}

TEST_F(DesktopAudioDeviceTest, AClipLetGoOfWhileItPlaysSoundsToItsEnd) {
    auto clip = AudioClip::Silent("once", 2.0f, 22050, 1);
    VoiceId v = device->Play(clip, {});
    ASSERT_NE(v, kNoVoice);
    // The test gives up its own reference while the channel is still playing, so the device has to
    // keep alive whatever the mixer reads.
    clip.reset();
    device->Stop(device->Play(AudioClip::Silent("other", 1.0f), {}));  // makes the device tidy its copies
    device->Advance(0.1f);
    EXPECT_TRUE(device->IsAlive(v));
    EXPECT_NE(Mix_Playing(Channel(v)), 0);
}

// The device's clock may reach a clip's end before the mixer has played its last buffer: a pitch
// change then has nothing left to play, and the voice is over (the mixer refuses an empty chunk).
TEST_F(DesktopAudioDeviceTest, APitchChangeAtAOneShotsEndEndsIt) {
    VoiceId v = device->Play(AudioClip::Silent("tick", 1.0f, 22050, 1), {});
    ASSERT_NE(v, kNoVoice);
    const int ch = Channel(v);
    // This puts the device's clock half a second past the end of the clip, while hardly any real
    // time has gone by for the mixer.
    device->Advance(1.5f);
    ASSERT_NE(Mix_Playing(ch), 0) << "the mixer is still on its first buffers";
    VoiceParams p;
    p.pitch = 1.5f;
    device->SetParams(v, p);
    EXPECT_FALSE(device->IsAlive(v));
    EXPECT_EQ(Mix_Playing(ch), 0);
}
