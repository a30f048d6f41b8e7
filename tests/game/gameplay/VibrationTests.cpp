/*
 * Checks the vibration service from the outside, by the requests that reach the NullHaptics device
 * and by the change events it sends. A test launches the service through the fixture, works the
 * switch or a trigger, and then reads the device's record of requests. The tests advance game time
 * by ticking the world, which lets the rate limit be checked with exact frame times. The last two
 * tests cover the saved value of the switch and the haptic manager's silence when a level ends.
 */
#include <gtest/gtest.h>

#include "../framework/FrameworkTestWorld.h"
#include "game/audio/HapticManager.h"
#include "game/audio/VibrationSystem.h"
#include "game/framework/EventManager.h"
#include "game/framework/events/GameStateEvents.h"
#include "game/framework/events/VibrationEvents.h"

using engine::HapticPreset;
using Pellora::EventManager;
using Pellora::Handler;
using Pellora::Orvo;
using Pellora::Systems::Vibration::VibrationChangeEvent;
using Pellora::Systems::Vibration::VibrationSystem;

namespace {

struct VibrationTest : ::testing::Test {
    framework_tests::FrameworkTestWorld w;
    std::vector<bool> changes;

    void OnChange(const VibrationChangeEvent& e) { changes.push_back(e.VibrationStatus()); }
    // The cast is unchecked, so the test world's platform has to supply a NullHaptics.
    engine::NullHaptics& haptics() { return static_cast<engine::NullHaptics&>(w.platform().haptics()); }
    /// The service on a device that supports haptics (or not).
    VibrationSystem* Launch(bool supported = true) {
        // Support is set before the app system is added, so a service that reads it during
        // start-up sees the same answer as one that reads it when a haptic is played.
        haptics().SetSupported(supported);
        w.AddAppSystem();
        EventManager::RegisterHandler(Handler(this, &VibrationTest::OnChange));
        return Orvo::GetSystem<VibrationSystem>();
    }
};

}  // namespace

TEST_F(VibrationTest, AFreshInstallIsOffAndPlaysNothing) {
    VibrationSystem* v = Launch();
    EXPECT_FALSE(v->IsVibrationEnabled());
    EXPECT_TRUE(v->IsSupported());
    v->TriggerMedium();
    v->TriggerCustomHair();
    // Ten frames of 1/60 s bring game time to about 0.17 s, past the 0.05 s limit, so the silence
    // of the next call comes from the switch being off and not from the rate limit.
    w.Tick(10);
    v->TriggerHaptic(HapticPreset::LightImpact);
    EXPECT_TRUE(haptics().requests().empty());
}

TEST_F(VibrationTest, SwitchingOnConfirmsWithOneMediumImpactAndSwitchingOffPlaysNothing) {
    VibrationSystem* v = Launch();
    // The call flips the switch and returns the new state, hence true here and false the second
    // time.
    EXPECT_TRUE(v->ChangeVibrationStatus());
    EXPECT_EQ(haptics().Played(), (std::vector<HapticPreset>{HapticPreset::MediumImpact}));
    EXPECT_FALSE(v->ChangeVibrationStatus());
    EXPECT_EQ(haptics().Played().size(), 1u);
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
}

TEST_F(VibrationTest, EachTriggerPlaysItsPresetAndTheCutPatternIsTheGamesOwn) {
    VibrationSystem* v = Launch();
    // Setting the switch directly plays no confirming impact, unlike ChangeVibrationStatus;
    // otherwise a MediumImpact would come before the eight names expected below.
    v->SetIsVibrationEnabled(true);
    v->TriggerSelection();
    v->TriggerSuccess();
    v->TriggerWarning();
    v->TriggerFailure();
    v->TriggerLight();
    v->TriggerMedium();
    v->TriggerHeavy();
    v->TriggerCustomHair();
    std::vector<std::string> names;
    for (auto& r : haptics().requests()) names.push_back(r.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Selection", "Success", "Warning", "Failure", "LightImpact",
                                               "MediumImpact", "HeavyImpact", "CustomCut"}));
    const engine::HapticPattern* cut = haptics().Find(v->CustomCut());
    ASSERT_TRUE(cut);
    ASSERT_EQ(cut->points.size(), 2u);
    EXPECT_FLOAT_EQ(cut->points[0].time, 0);
    EXPECT_FLOAT_EQ(cut->points[0].amplitude, 0.356f);
    EXPECT_FLOAT_EQ(cut->points[1].time, 0.01f);
    EXPECT_FLOAT_EQ(cut->points[1].amplitude, 0.556f);
    // The custom pattern's id has to lie past the built-in range, or it would collide with a stock
    // preset.
    EXPECT_GE(static_cast<int>(v->CustomCut()), engine::kBuiltInHapticPresetCount);
}

TEST_F(VibrationTest, RateLimitedHapticsKeepAtLeastFiftyMillisecondsOfGameTimeApart) {
    VibrationSystem* v = Launch();
    v->SetIsVibrationEnabled(true);
    v->TriggerHaptic(HapticPreset::LightImpact);
    EXPECT_TRUE(haptics().Played().empty()) << "game time 0 is not past the interval";
    w.Tick(3, 0.02f);  // 0.06 s
    v->TriggerHaptic(HapticPreset::LightImpact);
    EXPECT_EQ(haptics().Played().size(), 1u);
    w.Tick(1, 0.03f);
    v->TriggerHaptic(HapticPreset::LightImpact);
    EXPECT_EQ(haptics().Played().size(), 1u) << "0.03 s later";
    // The call refused a moment ago must not restart the interval: counted from it, the next one
    // would come only 0.03 s later and be refused as well.
    w.Tick(1, 0.03f);
    v->TriggerHaptic(HapticPreset::LightImpact);
    EXPECT_EQ(haptics().Played().size(), 2u) << "0.06 s after the last one that played";
}

TEST_F(VibrationTest, AnUnsupportedDeviceStaysSilentButTheSwitchStillWorks) {
    VibrationSystem* v = Launch(false);
    // Device support affects the output alone: the switch still flips, returns its new state and
    // sends its event.
    EXPECT_TRUE(v->ChangeVibrationStatus());
    v->TriggerMedium();
    w.Tick(10);
    v->TriggerHaptic(HapticPreset::HeavyImpact);
    EXPECT_TRUE(haptics().Played().empty());
    EXPECT_EQ(changes, (std::vector<bool>{true}));
}

TEST_F(VibrationTest, TheSwitchIsSavedUnderItsKey) {
    VibrationSystem* v = Launch();
    v->ChangeVibrationStatus();
    w.save()->SaveAll();
    const Pellora::Systems::SaveValue* value = w.save()->Data().Find("Orvo.Vibration.IsVibrationEnabled");
    // The ASSERT ends the test before a null pointer is read or std::get throws on another type.
    ASSERT_TRUE(value && std::holds_alternative<bool>(*value));
    EXPECT_TRUE(std::get<bool>(*value));
}

TEST_F(VibrationTest, TheHapticManagerPlaysNothingAtTheEndOfALevel) {
    VibrationSystem* v = Launch();
    // Switched on so that the empty record shows the manager's own silence; with it off, the
    // service would drop any request and the test would prove nothing.
    v->SetIsVibrationEnabled(true);
    w.world.BeginBuild();
    engine::GameObject* go = w.world.CreateGameObject("HapticManager");
    go->AddComponent<Pellora::Systems::Vibration::HapticManager>();
    w.world.EndBuild({go});
    EventManager::Send(Pellora::Systems::GameStates::Events::GameWonEvent::Create(nullptr));
    EventManager::Send(Pellora::Systems::GameStates::Events::GameFailedEvent::Create(nullptr));
    EXPECT_TRUE(haptics().requests().empty());
}
