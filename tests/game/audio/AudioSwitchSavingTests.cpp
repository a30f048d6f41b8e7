/*
 * Checks that flipping the sound or music switch reaches the save data only at an explicit save,
 * and that a stored off value holds once the service starts. One table takes both services through
 * the same steps.
 */
#include <gtest/gtest.h>

#include "AudioTestWorld.h"

using namespace audio_tests;

namespace {

// The two services' switches, side by side: same shape, own key.
struct Switch {
    const char* key;
    bool (*launchAndFlip)(AudioTestWorld& w);
    bool (*launchAndRead)(AudioTestWorld& w);
};

const Switch kSwitches[] = {
    {"Orvo.Sound.IsSoundEnabled", [](AudioTestWorld& w) { return w.LaunchSound({})->ChangeSoundStatus(); },
     [](AudioTestWorld& w) { return w.LaunchSound({})->IsSoundEnabled(); }},
    {"Orvo.Music.IsMusicEnabled", [](AudioTestWorld& w) { return w.LaunchMusic({})->ChangeMusicStatus(); },
     [](AudioTestWorld& w) { return w.LaunchMusic({})->IsMusicEnabled(); }},
};

}  // namespace

TEST(AudioSwitchSaving, AFlippedSwitchReachesTheSaveDataOnlyWhenSaved) {
    for (const Switch& s : kSwitches) {
        AudioTestWorld w;
        EXPECT_FALSE(s.launchAndFlip(w)) << s.key;
        // Both reads pass the opposite of the expected value as the fallback, so a missing key
        // cannot pass for a right answer.
        EXPECT_TRUE(w.save()->Get<bool>(s.key, false)) << s.key << ": the default stays until a save";
        w.save()->SaveAll();
        EXPECT_FALSE(w.save()->Get<bool>(s.key, true)) << s.key;
    }
}

TEST(AudioSwitchSaving, ASavedOffSwitchStartsTheServiceSwitchedOff) {
    for (const Switch& s : kSwitches) {
        AudioTestWorld w;
        Pellora::Systems::SaveData data;
        data.Set(s.key, false);
        // Stored before the launch, because the service takes up its switch state as it starts.
        w.StoreSave(data);
        EXPECT_FALSE(s.launchAndRead(w)) << s.key;
    }
    AudioTestWorld fresh;
    EXPECT_TRUE(kSwitches[0].launchAndRead(fresh)) << "a first run starts with sound on";
}
