/*
 * Drives an AudioManager by sending it cut and shave events, then counts how often each clip
 * started. The fixture gives the manager two sounds of different lengths, so the ticks between
 * events decide whether one is still playing when the next event arrives. A second case toggles
 * the sound setting first and expects the same events to start nothing.
 */
#include <gtest/gtest.h>

#include "game/audio/AudioTestWorld.h"
#include "game/framework/events/GamePlayEvents.h"
#include "game/gameplay/presentation/AudioManager.h"

using namespace audio_tests;
using Pellora::EventManager;
using namespace Pellora::GamePlay;

namespace {

struct AudioManagerTest : ::testing::Test {
    AudioTestWorld w;
    std::shared_ptr<Sound> cut = MakeSound(SoundType::None, "cut", 0.4f);
    std::shared_ptr<Sound> shave = MakeSound(SoundType::None, "shave", 0.2f);
    AudioManager* manager = nullptr;

    AudioManagerTest() {
        w.LaunchSound({});
        manager = w.world.CreateGameObject("AudioManager")->AddComponent<AudioManager>();
        manager->hairCutSound = cut;
        manager->shaveSound = shave;
        w.Tick();
    }
};

}  // namespace

TEST_F(AudioManagerTest, ACutAlwaysSoundsAndAShaveWaitsForSilence) {
    EventManager::Send(Pellora::GamePlay::Events::CutHairEvent::Create(2));
    EXPECT_TRUE(manager->isPlayingUIAudio());
    w.Tick(6);
    EventManager::Send(Pellora::GamePlay::Events::ShaveHairEvent::Create(4));
    EXPECT_EQ(w.StartsOf(shave->clip), 0u) << "a shave during the cut sound stays silent";
    EventManager::Send(Pellora::GamePlay::Events::CutHairEvent::Create(1));
    EXPECT_EQ(w.StartsOf(cut->clip), 2u) << "cuts overlap";

    // Half a second outlasts the 0.4 s cut sound, so the overlapping second start is over too
    // before silence is checked.
    w.TickSeconds(0.5f);
    EXPECT_FALSE(manager->isPlayingUIAudio());
    // The fourth shave goes out nine ticks after the first, while the first 0.2 s sound still
    // plays, so one start is counted.
    for (int i = 0; i < 4; ++i) {
        EventManager::Send(Pellora::GamePlay::Events::ShaveHairEvent::Create(4));
        w.Tick(3);
    }
    EXPECT_EQ(w.StartsOf(shave->clip), 1u) << "shaves in a row do not restart the shave sound";
    w.TickSeconds(0.2f);
    EventManager::Send(Pellora::GamePlay::Events::ShaveHairEvent::Create(4));
    EXPECT_EQ(w.StartsOf(shave->clip), 2u);
}

TEST_F(AudioManagerTest, SoundSwitchedOffSilencesTheRun) {
    Pellora::Orvo::FindSystem<SoundSystem>()->ChangeSoundStatus();
    EventManager::Send(Pellora::GamePlay::Events::CutHairEvent::Create(2));
    EventManager::Send(Pellora::GamePlay::Events::ShaveHairEvent::Create(4));
    EXPECT_TRUE(w.device->started.empty());
}
