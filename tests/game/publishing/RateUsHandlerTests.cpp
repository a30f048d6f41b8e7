/*
 * Sends rate-us requests through the event manager and reads from the records of a local review
 * service which steps of the review flow followed. Each test builds a fresh world at a chosen
 * highest level number, acts on it and ticks before it looks at the outcome. Whether a prompt is
 * due depends on both the highest level number and the remote rate-us level, so the tests vary one
 * or the other.
 */
#include <gtest/gtest.h>

#include "../framework/FrameworkTestWorld.h"
#include "engine/platform/LocalReviewService.h"
#include "game/flow/levels/LevelSystem.h"
#include "game/framework/events/RateUsEvents.h"
#include "game/publishing/RateUsHandler.h"
#include "game/publishing/RemoteConfigurationSystem.h"

using Pellora::EventManager;
using Pellora::Orvo;
using Pellora::RateUs::RateUsHandler;
using Pellora::RateUs::RequestRateUsEvent;
using engine::LocalReviewService;
using engine::ReviewErrorCode;
using Step = engine::LocalReviewService::Step;

namespace {

// A rate-us handler over the local review service, with the level service at a chosen highest
// level number and the remote rate-us level at its default of 2.
struct RateUsWorld : framework_tests::FrameworkTestWorld {
    LocalReviewService* review = nullptr;
    RateUsHandler* handler = nullptr;

    explicit RateUsWorld(int highestLevelNumber) {
        AddAppSystem();
        auto service = std::make_unique<LocalReviewService>();
        // The plain pointer is taken before the move empties `service`; the tests read the records
        // through it afterwards.
        review = service.get();
        platform().SetReview(std::move(service));
        // The number is raised step by step before the handler is created. A start at or above the
        // wanted number is left as it is, since the loop only counts up.
        auto* levels = Orvo::GetSystem<Pellora::Systems::Levels::LevelSystem>();
        while (levels->HighestLevelNumber() < highestLevelNumber) levels->IncreaseLevel();
        world.BeginBuild();
        engine::GameObject* go = world.CreateGameObject("RateUs");
        handler = go->AddComponent<RateUsHandler>();
        world.EndBuild({go});
    }
    void Request() { EventManager::Send(RequestRateUsEvent::Create()); }
    // Counts the records of one step, so a flow that fails at its request shows a Request but no
    // Launch.
    int Steps(Step step) const {
        int n = 0;
        for (const auto& r : review->records()) n += r.step == step ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST(RateUs, AsksForTheReviewRightAfterTheRateUsLevelIsFirstCompleted) {
    struct Case {
        int highest;
        int prompts;
    };
    // With the rate-us level at 2, only a highest level of 3 (2 + 1) prompts: level 2 is then the
    // last one completed. At 2 it is still to be played, and at 4 the moment has passed.
    for (Case c : {Case{1, 0}, Case{2, 0}, Case{3, 1}, Case{4, 0}}) {
        SCOPED_TRACE(c.highest);
        RateUsWorld w(c.highest);
        w.Request();
        w.Tick(10);
        EXPECT_EQ(w.review->promptsShown(), c.prompts);
        EXPECT_EQ(w.Steps(Step::Request), c.prompts);
        EXPECT_EQ(w.log.Count(engine::LogType::Error), 0u);
    }
}

TEST(RateUs, EveryRequestWhileTheConditionHoldsRunsTheWholeFlowAgain) {
    RateUsWorld w(3);
    w.Request();
    // Two requests before any tick are not merged: they give two flows, and the later one makes
    // three.
    w.Request();
    w.Tick(10);
    w.Request();
    w.Tick(10);
    EXPECT_EQ(w.Steps(Step::Request), 3);
    EXPECT_EQ(w.Steps(Step::Launch), 3);
    EXPECT_EQ(w.review->promptsShown(), 3);

    // Without the condition, for a control to bind to.
    Orvo::GetSystem<Pellora::Systems::Publishing::RemoteConfigurationSystem>()->SetRateUsLevel(9);
    // Level 9 no longer fits a highest level of 3, so this request adds nothing. The direct
    // TryToShow call skips the condition and adds one: 3 + 1 = 4.
    w.Request();
    w.handler->TryToShow();
    w.Tick(10);
    EXPECT_EQ(w.review->promptsShown(), 4);
}

TEST(RateUs, AFailedStepIsLoggedWithItsCodeAndAFailedRequestNeverLaunches) {
    {
        // The inner scope ends this world before the next one is built, as systems and events are
        // reached through static calls.
        RateUsWorld w(3);
        w.review->SetRequestError(ReviewErrorCode::ErrorRequestingFlow);
        w.Request();
        w.Tick(10);
        EXPECT_TRUE(w.log.Contains(engine::LogType::Error, "Error while getting review flow: ErrorRequestingFlow"));
        EXPECT_EQ(w.Steps(Step::Launch), 0);
        EXPECT_EQ(w.review->PendingCount(), 0u);
    }
    RateUsWorld w(3);
    w.review->SetLaunchError(ReviewErrorCode::ErrorLaunchingFlow);
    w.Request();
    w.Tick(10);
    EXPECT_TRUE(w.log.Contains(engine::LogType::Error, "Error while getting launch flow: ErrorLaunchingFlow"));
    EXPECT_EQ(w.review->promptsShown(), 0);
    // The request before the failed launch succeeded, so the launch error is the only one logged.
    EXPECT_EQ(w.log.Count(engine::LogType::Error), 1u);
}

TEST(RateUs, ADisabledHandlerIgnoresRequests) {
    RateUsWorld w(3);
    // At highest level 3 a request would prompt, so the missing Request step comes from disabling
    // alone.
    w.handler->SetEnabled(false);
    w.Request();
    w.Tick(10);
    EXPECT_EQ(w.Steps(Step::Request), 0);
}
