/*
 * Tests AudioSource against a null audio device, with time moved by hand in frames of the test
 * world. The fixture supplies a source and two silent clips of known length; a test starts sounds,
 * ticks, and then compares isPlaying, the number of live voices or the parameters last given to a
 * voice. Since playing time comes from ticks, the expected ends can be worked out from clip
 * length, pitch and pauses. The last test leaves the fixture aside and loads a source from JSON.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/backend/null/NullAudioDevice.h"
#include "engine/content/Content.h"
#include "engine/content/Template.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
// tw is declared first, so the world is there before the constructor body creates objects; source
// is a plain pointer and the fixture does not delete it.
struct AudioSourceTest : ::testing::Test {
    TestWorld tw;
    std::shared_ptr<AudioClip> oneSecond = AudioClip::Silent("tone", 1.0f);
    std::shared_ptr<AudioClip> halfSecond = AudioClip::Silent("blip", 0.5f);
    AudioSource* source = nullptr;

    AudioSourceTest() {
        source = GameObject::Create("SoundAudioSource")->AddComponent<AudioSource>();
        // Off, so that a sound starts only where a test asks for it.
        source->playOnAwake = false;
    }
    // The cast is unchecked: it relies on the test world using a NullAudioDevice.
    NullAudioDevice& device() { return static_cast<NullAudioDevice&>(AudioModule::Of(tw.world).device()); }
    /// Frames of 1/60 s until the source stops playing; -1 if it still plays after `limit`.
    int FramesUntilSilent(int limit = 600) {
        // The check comes before the tick, so a source that is already silent gives 0.
        for (int frame = 0; frame < limit; ++frame) {
            if (!source->isPlaying()) return frame;
            tw.Tick();
        }
        return -1;
    }
};
}  // namespace

TEST_F(AudioSourceTest, PlaysForTheClipsLengthOverPitch) {
    struct Case {
        float pitch;
        bool loop;
        int frames;  // 1/60 s frames the source plays
    };
    // One second is 60 frames divided by the size of the pitch: 2 gives 30, 0.5 gives 120, and -1
    // takes as long as 1. A looping source is expected to outlast the limit, hence -1.
    const Case cases[] = {{1, false, 60}, {2, false, 30}, {0.5f, false, 120}, {-1, false, 60}, {1, true, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << (c.loop ? " looping" : ""));
        source->clip = oneSecond;
        source->pitch = c.pitch;
        source->loop = c.loop;
        source->Play();
        EXPECT_TRUE(source->isPlaying());
        int frames = FramesUntilSilent();
        if (c.frames < 0) EXPECT_EQ(frames, -1);
        else EXPECT_NEAR(frames, c.frames, 1);
        // Ends the looping case too, so that no case starts with a voice left over.
        source->Stop();
    }
}

TEST_F(AudioSourceTest, OneShotsOverlapWhatPlaysAndEachOtherAndCountAsPlaying) {
    source->clip = oneSecond;
    source->Play();
    // The first shot runs from 0.25 s to 0.75 s, the second from 0.5 s to 1.5 s, and the main clip
    // from 0 to 1 s.
    tw.TickSeconds(0.25f);
    source->PlayOneShot(halfSecond);
    tw.TickSeconds(0.25f);
    source->PlayOneShot(oneSecond, 0.5f);
    EXPECT_EQ(device().aliveVoices(), 3);  // nothing was cut short

    tw.TickSeconds(0.5f + 1.0f / 60);  // the main voice ended at 1 s, the first shot at 0.75 s
    EXPECT_EQ(device().aliveVoices(), 1);
    EXPECT_TRUE(source->isPlaying());  // the second shot alone keeps it playing, until 1.5 s
    tw.TickSeconds(0.45f);
    EXPECT_TRUE(source->isPlaying());
    tw.TickSeconds(0.05f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PausedTimeDoesNotCount) {
    source->clip = oneSecond;
    source->Play();
    tw.TickSeconds(0.5f);
    source->PlayOneShot(halfSecond);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    // Three seconds is longer than both sounds have left, so they would end here if paused time
    // counted.
    tw.TickSeconds(3.0f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 0.02f);

    source->UnPause();
    EXPECT_TRUE(source->isPlaying());
    tw.TickSeconds(0.45f);
    EXPECT_TRUE(source->isPlaying());  // both voices have ~0.05 s left
    EXPECT_EQ(device().aliveVoices(), 2);
    tw.TickSeconds(0.1f);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, StopEndsEveryVoiceAndPlayRestartsTheClip) {
    source->clip = oneSecond;
    source->Play();
    source->PlayOneShot(halfSecond);
    // At 0.4 s the half-second shot still has 0.1 s to go, so it is alive after the restart.
    tw.TickSeconds(0.4f);
    source->Play();  // restart: back to the beginning; the one-shot goes on
    EXPECT_EQ(source->time(), 0.0f);
    // The restarted clip and the shot; a third voice would mean that the old main voice went on.
    EXPECT_EQ(device().aliveVoices(), 2);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(device().aliveVoices(), 0);
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysOnEveryEnableAndDisablingStops) {
    GameObject* go = GameObject::Create("Jingle");
    // Made inactive first, so that the clip is set before the first enable, which is what starts
    // it.
    go->SetActive(false);
    auto* jingle = go->AddComponent<AudioSource>();
    jingle->clip = oneSecond;
    go->SetActive(true);
    EXPECT_TRUE(jingle->isPlaying());
    go->SetActive(false);
    EXPECT_EQ(device().aliveVoices(), 0);
    go->SetActive(true);  // a pooled object spawned again
    EXPECT_TRUE(jingle->isPlaying());
}

TEST_F(AudioSourceTest, PlayingADisabledSourceOrNoClipIsReportedAndPlaysNothing) {
    source->SetEnabled(false);
    source->clip = oneSecond;
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(tw.log.Contains(LogType::Warning, "AudioSource on 'SoundAudioSource': Play while it is disabled"));
    // Enabled again, so that the missing clip is the reason for the second warning.
    source->SetEnabled(true);
    source->PlayOneShot(nullptr);
    EXPECT_TRUE(tw.log.Contains(LogType::Warning, "PlayOneShot without a clip"));
    EXPECT_EQ(device().aliveVoices(), 0);
}

TEST_F(AudioSourceTest, GainCombinesVolumeOneShotScaleAndTheMixerGroup) {
    auto sfx = std::make_shared<AudioMixerGroup>();
    sfx->volume = 0.5f;
    source->outputAudioMixerGroup = sfx;
    source->volume = 0.8f;
    source->panStereo = -0.25f;
    source->PlayOneShot(oneSecond, 0.5f);
    VoiceId voice = device().lastVoice();
    // Stops the test here on null, because the lines below dereference the result.
    ASSERT_NE(device().ParamsOf(voice), nullptr);
    // Source volume times shot scale times group volume: 0.8 * 0.5 * 0.5 = 0.2.
    EXPECT_FLOAT_EQ(device().ParamsOf(voice)->gain, 0.8f * 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(device().ParamsOf(voice)->pan, -0.25f);
    EXPECT_FALSE(device().ParamsOf(voice)->loop);

    sfx->volume = 0;  // a mixer change reaches what already plays, the same frame
    tw.Tick();
    EXPECT_FLOAT_EQ(device().ParamsOf(voice)->gain, 0);
}

TEST_F(AudioSourceTest, PositionalSoundFadesWithDistanceFromTheListener) {
    GameObject::Create("Ears")->AddComponent<AudioListener>();
    source->spatialBlend = 1;
    source->minDistance = 1;
    source->maxDistance = 11;
    struct Case {
        AudioRolloffMode mode;
        float distance;
        float gain;
    };
    // Logarithmic is minDistance / distance, with distance held between 1 and 11: 1 / 4 = 0.25,
    // and 50 counts as 11. Linear falls from 1 at 1 to 0 at 11, so 6 gives 0.5. Custom reads the
    // curve at distance / maxDistance, 5.5 / 11 = 0.5.
    const Case cases[] = {
        {AudioRolloffMode::Logarithmic, 0.5f, 1},  {AudioRolloffMode::Logarithmic, 4, 0.25f},
        {AudioRolloffMode::Logarithmic, 50, 1.0f / 11}, {AudioRolloffMode::Linear, 6, 0.5f},
        {AudioRolloffMode::Linear, 20, 0},         {AudioRolloffMode::Custom, 5.5f, 0.5f},  // default curve 1 -> 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " at " << c.distance);
        source->rolloffMode = c.mode;
        source->transform()->SetPosition({c.distance, 0, 0});
        EXPECT_NEAR(source->RolloffAt(c.distance), c.gain, 1e-4f);
        source->clip = oneSecond;
        source->Play();
        tw.Tick();
        const VoiceParams* p = device().ParamsOf(device().lastVoice());
        ASSERT_NE(p, nullptr);
        EXPECT_NEAR(p->gain, c.gain, 1e-4f);
        EXPECT_NEAR(p->pan, 1, 1e-4f);  // straight to the listener's right
    }
}

TEST_F(AudioSourceTest, CopiesTakeTheSettingsButNotWhatPlays) {
    source->clip = oneSecond;
    source->volume = 0.3f;
    // Flat at 0.5, unlike the default curve, so the value checked below shows that the curve was
    // copied.
    source->customRolloffCurve = AnimationCurve::Linear(0, 0.5f, 1, 0.5f);
    source->Play();
    GameObject* copy = tw.world.Instantiate(*source->gameObject());
    auto* other = copy->GetComponent<AudioSource>();
    EXPECT_FALSE(other->isPlaying());
    EXPECT_EQ(other->clip, oneSecond);
    EXPECT_FLOAT_EQ(other->volume, 0.3f);
    EXPECT_FLOAT_EQ(other->customRolloffCurve.Evaluate(0.2f), 0.5f);
    EXPECT_EQ(device().aliveVoices(), 1);
}

TEST(AudioSourceContent, EverySettingLoadsFromContent) {
    TestWorld tw;
    namespace fs = std::filesystem;
    fs::path root = fs::path(testing::TempDir()) / "audio_content";
    fs::create_directories(root / "sounds");
    fs::create_directories(root / "assets");
    // Overwriting lets the test run again when the folder was left behind, as a failed ASSERT
    // returns before the removal at the end.
    fs::copy_file(fs::path(PELLORA_SOURCE_CONTENT_DIR) / "sounds" / "cut.wav", root / "sounds" / "cut.wav",
                  fs::copy_options::overwrite_existing);
    // Written before the template is added, since the template refers to it by path.
    std::ofstream(root / "assets" / "Sfx.json") << R"({"type": "engine.AudioMixerGroup", "fields": {"volume": 0.7}})";
    Content& content = Content::Of(tw.world);
    content.SetRoot(root.string());
    auto razor = content.AddTemplate("prefabs/Razor.json", nlohmann::json::parse(R"({
        "name": "Razor",
        "components": [{"type": "engine.AudioSource", "fields": {
            "clip": {"asset": "sounds/cut.wav"}, "outputAudioMixerGroup": {"asset": "assets/Sfx.json"},
            "volume": 0.9, "pitch": 1.5, "loop": true, "playOnAwake": false, "priority": 64, "panStereo": -0.5,
            "spatialBlend": 1, "reverbZoneMix": 0.5, "dopplerLevel": 0, "spread": 90, "minDistance": 2,
            "maxDistance": 40, "rolloffMode": "Custom",
            "customRolloffCurve": {"keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0.25}]}}}]
    })"));
    ASSERT_NE(razor, nullptr);
    auto* s = razor->Instantiate<AudioSource>();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->clip, nullptr);
    EXPECT_EQ(s->clip->name(), "cut");
    ASSERT_NE(s->outputAudioMixerGroup, nullptr);
    EXPECT_FLOAT_EQ(s->outputAudioMixerGroup->volume, 0.7f);
    EXPECT_FLOAT_EQ(s->volume, 0.9f);
    EXPECT_FLOAT_EQ(s->pitch, 1.5f);
    EXPECT_TRUE(s->loop);
    EXPECT_FALSE(s->playOnAwake);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->priority, 64);
    EXPECT_FLOAT_EQ(s->panStereo, -0.5f);
    EXPECT_FLOAT_EQ(s->spatialBlend, 1);
    EXPECT_FLOAT_EQ(s->reverbZoneMix, 0.5f);
    EXPECT_FLOAT_EQ(s->dopplerLevel, 0);
    EXPECT_FLOAT_EQ(s->spread, 90);
    EXPECT_FLOAT_EQ(s->minDistance, 2);
    EXPECT_FLOAT_EQ(s->maxDistance, 40);
    EXPECT_EQ(s->rolloffMode, AudioRolloffMode::Custom);
    // At maxDistance the custom curve is read at 1, its last key, which is 0.25.
    EXPECT_NEAR(s->RolloffAt(40), 0.25f, 1e-5f);
    EXPECT_EQ(tw.log.Count(LogType::Error), 0u);
    fs::remove_all(root);
}
