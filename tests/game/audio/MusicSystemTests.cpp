/*
 * Plays pieces through the music service and reads the result from its single source and from the
 * recording device. The count of voices started tells a resume from a restart, and the source's
 * position tells a pause from a stop. The fixture also listens for status changes, in the order
 * they are announced.
 */
#include <gtest/gtest.h>

#include "AudioTestWorld.h"
#include "engine/core/Transform.h"
#include "game/framework/EventManager.h"
#include "game/framework/events/MusicEvents.h"

using namespace audio_tests;
using Pellora::Systems::AudioSystems::MusicSystem::Events::MusicStatusChangedEvent;

namespace {

// The handler is bound to this fixture, so the destructor takes it off again with an equal handler
// while the members still exist.
struct MusicTest : ::testing::Test {
    AudioTestWorld w;
    std::vector<bool> announced;
    void OnStatus(const MusicStatusChangedEvent& e) { announced.push_back(e.MusicStatus()); }
    MusicTest() { Pellora::EventManager::RegisterHandler(Pellora::Handler(this, &MusicTest::OnStatus)); }
    ~MusicTest() override { Pellora::EventManager::UnregisterHandler(Pellora::Handler(this, &MusicTest::OnStatus)); }
};

}  // namespace

TEST_F(MusicTest, PlayingThePieceAlreadyPlayingKeepsItAndAnotherPieceSwitchesAtOnce) {
    auto menu = MakeMusic(MusicType::None, "menu", 30, true);
    auto race = MakeMusic(MusicType::Music1, "race");
    MusicSystem* music = w.LaunchMusic({menu, race});
    engine::AudioSource* source = music->AudioSource();
    ASSERT_TRUE(source);
    EXPECT_EQ(source->gameObject()->name(), "MusicAudioSource");
    EXPECT_EQ(source->transform()->parent(), w.mainCamera->transform());
    EXPECT_EQ(source->outputAudioMixerGroup, w.music);

    // A blank name picks the first piece of the type, here menu.
    music->Play("", MusicType::None);
    ASSERT_EQ(w.device->started.size(), 1u);
    EXPECT_FLOAT_EQ(w.device->started[0].params.gain, 0.5f);
    EXPECT_FLOAT_EQ(w.device->started[0].params.pitch, 1.25f);
    EXPECT_TRUE(w.device->started[0].params.loop) << "a piece authored to loop loops";
    // 30 frames are half a second, so a position above 0.4 s below shows that the piece ran on.
    w.Tick(30);
    // The type does not fit menu, but a name that is given decides alone.
    music->Play("menu", MusicType::Music1);
    EXPECT_EQ(w.device->started.size(), 1u) << "not restarted";
    EXPECT_GT(source->time(), 0.4f);

    music->Play("race", MusicType::None);
    ASSERT_EQ(w.device->started.size(), 2u);
    EXPECT_EQ(source->clip, race->clip);
    EXPECT_FALSE(w.device->started[1].params.loop);
    EXPECT_EQ(w.device->aliveVoices(), 1) << "the old piece stopped";
    // An unknown name leaves the current piece in place.
    music->Play("missing", MusicType::None);
    EXPECT_EQ(source->clip, race->clip);
}

TEST_F(MusicTest, SwitchingOffPausesAndOnResumesOnlyThePausedFirstPieceOfTypeNone) {
    // Both pieces are paused by the switch, but only menu comes back: race has type Music1, so it
    // is not the first piece of type None.
    struct Case {
        const char* play;
        bool resumes;
    } cases[] = {{"menu", true}, {"race", false}};
    for (const Case& c : cases) {
        // A world for each case, so the switch starts on and the count of voices from zero.
        AudioTestWorld local;
        auto menu = MakeMusic(MusicType::None, "menu");
        auto race = MakeMusic(MusicType::Music1, "race");
        MusicSystem* music = local.LaunchMusic({menu, race});
        music->Play(c.play, MusicType::None);
        local.Tick(10);
        EXPECT_FALSE(music->ChangeMusicStatus());
        EXPECT_FALSE(music->AudioSource()->isPlaying()) << c.play;
        // The position must stand still over the next ten frames.
        float at = music->AudioSource()->time();
        local.Tick(10);
        EXPECT_FLOAT_EQ(music->AudioSource()->time(), at) << "paused, not stopped";
        EXPECT_TRUE(music->ChangeMusicStatus());
        EXPECT_EQ(music->AudioSource()->isPlaying(), c.resumes) << c.play;
        EXPECT_EQ(local.device->started.size(), 1u) << "resuming is not a restart";
    }
}

TEST_F(MusicTest, SwitchedOffNothingStartsAndTheChangeIsAnnounced) {
    auto menu = MakeMusic(MusicType::None, "menu");
    MusicSystem* music = w.LaunchMusic({menu});
    // Off before anything has played, so no paused piece is there to resume later.
    EXPECT_FALSE(music->ChangeMusicStatus());
    music->Play("menu", MusicType::None);
    music->UnPause("menu", MusicType::None);
    EXPECT_TRUE(w.device->started.empty());
    music->Stop();
    EXPECT_TRUE(music->ChangeMusicStatus());
    EXPECT_TRUE(w.device->started.empty()) << "switching on resumes, it never starts a piece";
    // One entry for each flip: the refused Play and UnPause and the Stop in between announce
    // nothing.
    EXPECT_EQ(announced, (std::vector<bool>{false, true}));
}
