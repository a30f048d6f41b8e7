#include <gtest/gtest.h>

#include "../UiTestWorld.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/framework/events/GameOpenLoadingEvents.h"
#include "game/framework/events/SceneEvents.h"
#include "game/publishing/FrameworkSystem.h"
#include "game/ui/popups/GameOpenLoading.h"

using Pellora::EventManager;
using Pellora::UI::GameOpenLoadings::GameOpenLoading;
using Pellora::UI::GameOpenLoadings::SetGameOpenLoadingPercentageEvent;

namespace {

// The authored loading screen, made before any frame as the main scene makes it. Time is sampled
// between two steps of the bar, so the frame that lands on a step boundary does not matter.
struct LoadingScreenWorld : ui_tests::UiTestWorld {
    GameOpenLoading* screen = nullptr;
    engine::Ref<GameOpenLoading> ref;
    double real = 0;

    LoadingScreenWorld() {
        content().SetRoot(PELLORA_SOURCE_CONTENT_DIR);
        auto t = content().LoadTemplate("prefabs/popups/GameOpenLoading.json");
        screen = t ? t->Instantiate<GameOpenLoading>() : nullptr;
        ref = screen;
    }
    void Ceiling(int percentage) { EventManager::Send(SetGameOpenLoadingPercentageEvent::Create(percentage)); }
    void GameSceneLoaded() {
        EventManager::Send(Pellora::Systems::Scenes::Events::GameSceneLoadedEvent::Create(engine::SceneHandle{}));
    }
    /// Ticks until `seconds` of real time have passed since the screen was made.
    void RunUntil(double seconds) {
        while (world.time().unscaledTime < seconds - 1e-6) Tick();
    }
    std::string Label() { return screen->percentageText->text; }
};

}  // namespace

TEST(GameOpenLoading, CeilingsRaisedAtStartUpLetTheBarCreepToEightyInFivePercentStepsOfRealTime) {
    LoadingScreenWorld w;
    ASSERT_NE(w.screen, nullptr);
    EXPECT_EQ(w.screen->GetComponent<engine::Canvas>()->worldCamera.get(), w.uiCamera);
    for (int p : {25, 40, 60, 80}) w.Ceiling(p);

    // Step n comes n × 0.2 s after the screen is enabled and shows n × 5 %.
    struct Row {
        double at;
        int shown;
    };
    for (Row row : {Row{0.1, 0}, Row{0.3, 5}, Row{0.9, 20}, Row{1.7, 40}, Row{3.1, 75}, Row{3.3, 80}, Row{6.0, 80}}) {
        w.RunUntil(row.at);
        SCOPED_TRACE(row.at);
        EXPECT_EQ(w.screen->CurrentPercentage(), row.shown);
        EXPECT_EQ(w.Label(), std::to_string(row.shown) + "%");
        EXPECT_FLOAT_EQ(w.screen->slider->value(), row.shown / 100.0f);
    }
    EXPECT_EQ(w.log.Count(engine::LogType::Error), 0u);
}

TEST(GameOpenLoading, WithoutCeilingEventsTheBarHoldsAtTwenty) {
    LoadingScreenWorld w;
    w.RunUntil(3.0);
    EXPECT_EQ(w.screen->CurrentPercentage(), 20);
}

TEST(GameOpenLoading, TheCeilingPausesTheBarWithoutPassingItOrMovingBack) {
    struct Case {
        int ceiling;
        int holdsAt;
    };
    // A ceiling between two steps is not passed; the bar never goes past full.
    for (Case c : {Case{22, 20}, Case{45, 45}, Case{150, 100}}) {
        SCOPED_TRACE(c.ceiling);
        LoadingScreenWorld w;
        w.Ceiling(c.ceiling);
        w.RunUntil(6.0);
        EXPECT_EQ(w.screen->CurrentPercentage(), c.holdsAt);
    }

    LoadingScreenWorld w;
    w.Ceiling(60);
    w.RunUntil(1.5);  // 35 %
    ASSERT_EQ(w.screen->CurrentPercentage(), 35);
    w.Ceiling(10);
    w.RunUntil(2.5);
    EXPECT_EQ(w.screen->CurrentPercentage(), 35);
    w.Ceiling(80);
    w.RunUntil(2.75);  // the next step after the pause goes on from where the bar stood
    EXPECT_EQ(w.screen->CurrentPercentage(), 40);
}

TEST(GameOpenLoading, TheGameSceneLoadFillsTheBarAtOnceAndRemovesTheScreenFourTenthsLater) {
    LoadingScreenWorld w;
    w.Ceiling(80);
    w.RunUntil(1.5);
    ASSERT_EQ(w.screen->CurrentPercentage(), 35);
    w.GameSceneLoaded();
    EXPECT_EQ(w.Label(), "100%");
    EXPECT_FLOAT_EQ(w.screen->slider->value(), 1);

    w.RunUntil(1.5 + 0.35);
    ASSERT_TRUE(w.ref);
    EXPECT_EQ(w.Label(), "100%");  // the creeping has stopped
    w.RunUntil(1.5 + 0.45);
    EXPECT_FALSE(w.ref);
    w.GameSceneLoaded();  // later loads find no screen
    w.Tick();
}

TEST(GameOpenLoading, TheBarCreepsWhileGameTimeStandsStillButTheRemovalWaitsForIt) {
    LoadingScreenWorld w;
    w.world.time().timeScale = 0;
    w.Ceiling(80);
    w.RunUntil(1.1);
    EXPECT_EQ(w.screen->CurrentPercentage(), 25);

    w.GameSceneLoaded();
    w.RunUntil(3.0);
    ASSERT_TRUE(w.ref);
    w.world.time().timeScale = 1;
    w.RunUntil(3.45);
    EXPECT_FALSE(w.ref);
}

TEST(GameOpenLoading, ItHearsThePublishingCeilingsOnlyWhenItComesBeforeThePublishingGlue) {
    struct Case {
        bool screenFirst;
        int holdsAt;
    };
    for (Case c : {Case{true, 80}, Case{false, 20}}) {
        SCOPED_TRACE(c.screenFirst ? "screen first" : "glue first");
        ui_tests::UiTestWorld w;
        w.content().SetRoot(PELLORA_SOURCE_CONTENT_DIR);
        // Objects get their creation and enable calls in hierarchy order, as in a scene.
        nlohmann::json screen = {{"template", "prefabs/popups/GameOpenLoading.json"}};
        nlohmann::json glue = {{"name", "FrameworkSystem"},
                               {"components", {{{"type", "Pellora.Systems.Publishing.FrameworkSystem"}}}}};
        nlohmann::json children = c.screenFirst ? nlohmann::json{screen, glue} : nlohmann::json{glue, screen};
        auto t = w.content().AddTemplate("tests/MainSceneOrder.json", {{"name", "Main"}, {"children", children}});
        ASSERT_NE(t, nullptr);
        engine::GameObject* root = t->Instantiate();
        auto* loading = root->GetComponentInChildren<GameOpenLoading>();
        w.TickSeconds(4.0f);
        EXPECT_EQ(loading->CurrentPercentage(), c.holdsAt);
    }
}
