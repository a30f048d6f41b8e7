/*
 * Runs the whole game through GameRun, tick by tick, and checks the screen and the shared
 * materials before the first touch, during play and after a won level. The tests start with
 * ToFirstTouch, which waits until input is on and the cover is gone. Touches go in as pointer
 * events, while a win is forced through the state system, so no test has to steer through a level.
 * Each test ends by asking run.Problems() for anything that went wrong on the way.
 */
#include <gtest/gtest.h>

#include "GameRun.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "game/autoplay/ButtonTap.h"
#include "game/gameplay/hair/HairColorController.h"
#include "game/gameplay/presentation/ShaveParticleSpawner.h"
#include "game/ui/mainwindows/GameWonWindow.h"
#include "game/ui/popups/PopUpSystem.h"
#include "game/ui/popups/SettingsPopUp.h"
#include "game/ui/tutorials/SwipeHandTutorial.h"

// What a player meets at the start of a level of the shipped game: the swipe hand, the settings
// gear beside it, and the hair in its authored colour.
using namespace e2e_tests;
using Pellora::GamePlay::HairColorController;
using Pellora::Systems::PopUps::PopUpSystem;
using Pellora::Systems::PopUps::SettingsPopUp;
using Pellora::Systems::Tutorial::SwipeHandTutorial;

namespace {

struct LevelStart : ::testing::Test {
    GameRun run;

    void ToFirstTouch() {
        // The null check comes first because the condition is asked again tick after tick. A
        // failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(run.TickUntil([&] { return run.input() && run.input()->IsEnabled() && run.coverGone(); }));
        run.Tick(20);  // the tutorial's fade-in
    }
    // Press and release go into separate ticks, so the game sees a frame with the finger down; a
    // tap takes two ticks in all.
    void TapAt(engine::Vector2 p) {
        engine::EventSystem::Of(run.w.world).InjectPointerDown(0, p);
        run.Tick();
        engine::EventSystem::Of(run.w.world).InjectPointerUp(0, p);
        run.Tick();
    }
    // Null means either no popup system or no settings popup in it; the gear test reads null as
    // closed.
    SettingsPopUp* popUp() {
        auto* popUps = Pellora::Orvo::FindSystem<PopUpSystem>();
        return popUps ? popUps->Get<SettingsPopUp>() : nullptr;
    }
    std::shared_ptr<engine::Material> hairMaterial() {
        auto* colors = run.w.world.FindObjectOfType<HairColorController>();
        return colors && !colors->hairMaterials.empty() ? colors->hairMaterials.front() : nullptr;
    }
    void WinAndGoOn() {
        run.states()->WinGame();
        ASSERT_TRUE(run.TickUntil([&] {
            auto* won = run.windows()->Get<Pellora::Systems::Windows::MainUIWindows::GameWonWindow>();
            return won && won->IsVisible();
        }, 30));
        run.windows()->Get<Pellora::Systems::Windows::MainUIWindows::GameWonWindow>()->_NextButton();
        // The load at start-up is already counted, so a count above 1 means the next level is in.
        // That holds for one call in a run: a second would find the count at 2 and not wait.
        ASSERT_TRUE(run.TickUntil([&] { return run.events.Count("LevelLoadedEvent") > 1; }, 120));
    }
};

}  // namespace

TEST_F(LevelStart, TheGearBesideTheSwipeHandOpensTheSettingsWithoutStartingTheRun) {
    ToFirstTouch();
    engine::Vector2 gear;
    ASSERT_TRUE(Pellora::Autoplay::FindButtonToTap(run.w.world, "_OpenSettingsPopUp", gear))
        << "no settings button on screen while the game waits for the first touch";
    TapAt(gear);
    run.Tick(30);
    ASSERT_NE(popUp(), nullptr);
    EXPECT_TRUE(popUp()->IsVisible());
    // A visible popup is not enough: a tap that also went through the button would start the run
    // behind it.
    EXPECT_EQ(run.events.Count("FirstInputEvent"), 0u) << "the tap on the gear reached the touch area";
    EXPECT_FALSE(run.states()->IsGamePlaying());

    // Closing it with a tap on its background does not start the run either; the next touch does.
    TapAt({540, 1700});
    run.Tick(3);
    EXPECT_EQ(popUp(), nullptr);
    EXPECT_FALSE(run.states()->IsGamePlaying());
    run.Tap();
    EXPECT_TRUE(run.states()->IsGamePlaying());

    // The gear leaves with the hand: no settings in the middle of a run.
    run.Tick(30);
    EXPECT_FALSE(Pellora::Autoplay::FindButtonToTap(run.w.world, "_OpenSettingsPopUp", gear));
    EXPECT_EQ(run.Problems(), "");
}

TEST_F(LevelStart, TheSwipeHandIsAPictureNotAPlainSquare) {
    ToFirstTouch();
    auto* tutorial = run.windows()->Get<SwipeHandTutorial>();
    ASSERT_NE(tutorial, nullptr);
    engine::Image* hand = tutorial->handImage.get();
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(hand->sprite, nullptr);
    EXPECT_GT(hand->sprite->width(), 0);
    EXPECT_EQ(run.Problems(), "");
}

TEST_F(LevelStart, TheNextLevelStartsWithTheHairInItsAuthoredColourNotTheLastOneCollected) {
    ToFirstTouch();
    auto material = hairMaterial();
    ASSERT_NE(material, nullptr);
    // The shave bursts take the hair's colour through their own shared material.
    auto shaveMaterial = [&]() -> std::shared_ptr<engine::Material> {
        auto* spawner = run.w.world.FindObjectOfType<Pellora::GamePlay::ShaveParticleSpawner>();
        auto* renderer = spawner && spawner->shaveParticle
                             ? spawner->shaveParticle->GetComponent<engine::ParticleSystemRenderer>()
                             : nullptr;
        return renderer ? renderer->sharedMaterial() : nullptr;
    };
    auto shave = shaveMaterial();
    ASSERT_NE(shave, nullptr);
    // Copied by value: ChangeColor alters this same material, and a reference would then compare
    // the colour with itself.
    const engine::Color shaveAuthored = shave->color;
    const engine::Color authored = material->color;
    const engine::Color authoredEmission = material->GetColor("_EmissionColor");
    const engine::Color red(1, 0, 0, 1);
    // If the authored colour were red, the checks after the load would pass with no reset at all.
    ASSERT_NE(authored, red);

    run.Tap();
    run.w.world.FindObjectOfType<HairColorController>()->ChangeColor(red, engine::Color(0.4f, 0, 0, 1));
    EXPECT_EQ(material->color, red);
    EXPECT_EQ(shave->color, red);

    WinAndGoOn();
    // Checked before the colours: had the load brought in another material, the old pointer would
    // tell nothing about the new level's hair.
    ASSERT_EQ(hairMaterial(), material) << "the hair material is one shared asset";
    EXPECT_EQ(material->color, authored);
    EXPECT_EQ(material->GetColor("_EmissionColor"), authoredEmission);
    ASSERT_EQ(shaveMaterial(), shave) << "the shave particle's material is one shared asset";
    EXPECT_EQ(shave->color, shaveAuthored);
    EXPECT_EQ(run.currentLevelId(), "level-2");
    EXPECT_EQ(run.Problems(), "");
}
