/*
 * Checks the FrameworkSystem service through the events it answers: loading progress, analytics
 * reports for a run, and ad requests. PublishingWorld installs a recording analytics sink before
 * it creates the service, then sends load, play, win and fail events in a scripted order. The
 * level number reported is the one held at load, whichever service hears a win first. Ad requests
 * depend on a static editor flag: on a device nothing calls back, while in the editor the
 * callbacks are answered directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ui/UiGameWorld.h"
#include "engine/platform/AnalyticsSink.h"
#include "game/flow/levels/LevelSystem.h"
#include "game/framework/events/GameOpenLoadingEvents.h"
#include "game/framework/events/GameStateEvents.h"
#include "game/framework/events/LevelEvents.h"
#include "game/framework/events/PublishingEvents.h"
#include "game/publishing/FrameworkSystem.h"
#include "game/ui/mainwindows/ToastMessageWindow.h"

using Pellora::EventManager;
using Pellora::Orvo;
using Pellora::Systems::Publishing::FrameworkSystem;
namespace Publishing = Pellora::Systems::Publishing;
namespace States = Pellora::Systems::GameStates::Events;
using engine::AnalyticsEvent;

namespace {

// The list is static so that a plain function can serve as the event handler. It outlives each
// test, which is why the test that uses it clears it first.
std::vector<int>& Percentages() {
    static std::vector<int> sent;
    return sent;
}
void RecordPercentage(const Pellora::UI::GameOpenLoadings::SetGameOpenLoadingPercentageEvent& e) {
    Percentages().push_back(e.Percentage());
}

// The framework service with a recording analytics sink and the real level service, which
// advances its level numbers on the won event.
struct PublishingWorld : framework_tests::FrameworkTestWorld {
    engine::NullAnalyticsSink* analytics = nullptr;
    Pellora::Systems::Levels::LevelSystem* levels = nullptr;

    // The flag sets which service is created first, and with it which one hears the won event
    // first. Reports must come out the same both ways.
    explicit PublishingWorld(bool levelsFirst = true) {
        // The flag is static and outlives a world, so it is set to device mode here and again in
        // the destructor.
        FrameworkSystem::SetIsEditor(false);
        AddAppSystem();
        auto sink = std::make_unique<engine::NullAnalyticsSink>();
        // The platform takes ownership of the sink in the next step, so the raw pointer for
        // reading the calls has to be taken before the move. It is valid for as long as the
        // platform keeps this sink.
        analytics = sink.get();
        platform().SetAnalytics(std::move(sink));
        if (levelsFirst) levels = Orvo::GetSystem<Pellora::Systems::Levels::LevelSystem>();
        Orvo::GetSystem<FrameworkSystem>();
        if (!levelsFirst) levels = Orvo::GetSystem<Pellora::Systems::Levels::LevelSystem>();
    }
    ~PublishingWorld() { FrameworkSystem::SetIsEditor(false); }

    /// Sends the events of a run: "load", "play", "win", "fail".
    void Run(const std::vector<std::string>& steps) {
        // Each name matches at most one event. A name outside the four sends nothing and raises no
        // error, so a misspelt step shows up only as a missing report.
        for (const std::string& step : steps) {
            if (step == "load") EventManager::Send(Pellora::Systems::Levels::Events::LevelLoadedEvent::Create(nullptr, {}));
            if (step == "play") EventManager::Send(States::GamePlayingEvent::Create(nullptr));
            if (step == "win") EventManager::Send(States::GameWonEvent::Create(nullptr));
            if (step == "fail") EventManager::Send(States::GameFailedEvent::Create(nullptr));
        }
    }
    // Reduces the recorded calls to pairs of event and level. Every reading also checks that no
    // call carried extra parameters.
    std::vector<std::pair<AnalyticsEvent, int>> Reports() const {
        std::vector<std::pair<AnalyticsEvent, int>> out;
        for (const auto& call : analytics->calls()) {
            EXPECT_TRUE(call.parameters.empty());
            out.emplace_back(call.event, call.level);
        }
        return out;
    }
};

}  // namespace

TEST(FrameworkSystem, RaisesTheLoadingCeilingsInOrderWhileItInitialises) {
    framework_tests::FrameworkTestWorld w;
    w.AddAppSystem();
    Percentages().clear();
    // Registered before the service is created, because the percentages go out during its
    // initialisation and a later handler would miss them.
    EventManager::RegisterHandler(Pellora::Handler(&RecordPercentage));
    Orvo::GetSystem<FrameworkSystem>();
    EXPECT_EQ(Percentages(), (std::vector<int>{25, 40, 60, 80}));
}

TEST(FrameworkSystem, ReportsTheLevelNumberCapturedAtLoadAcrossWinsAndFailures) {
    using E = AnalyticsEvent;
    struct Case {
        const char* name;
        std::vector<std::string> steps;
        std::vector<std::pair<E, int>> reports;
    };
    // The win case is the one that depends on the capture. The level service moves from 1 to 2 on
    // the won event, so a number read at that moment could be 2, yet LevelCompleted must say 1.
    // The next load then captures 2. With nothing loaded, no number has been captured and the
    // reports carry 0.
    const std::vector<Case> cases = {
        {"win reports the level played, then the next one",
         {"load", "play", "win", "load", "play"},
         {{E::LevelStarted, 1}, {E::LevelCompleted, 1}, {E::LevelStarted, 2}}},
        {"a failure keeps the number",
         {"load", "play", "fail", "load", "play", "fail"},
         {{E::LevelStarted, 1}, {E::LevelFailed, 1}, {E::LevelStarted, 1}, {E::LevelFailed, 1}}},
        {"a win after failures", {"load", "play", "fail", "load", "play", "win"},
         {{E::LevelStarted, 1}, {E::LevelFailed, 1}, {E::LevelStarted, 1}, {E::LevelCompleted, 1}}},
        {"nothing loaded yet", {"play", "fail"}, {{E::LevelStarted, 0}, {E::LevelFailed, 0}}},
    };
    // Whichever of the two services hears the won event first.
    for (bool levelsFirst : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (levelsFirst ? ", levels first" : ", levels last"));
            // A new world for every case puts the level number back to 1 and starts with an empty
            // list of calls.
            PublishingWorld w(levelsFirst);
            w.Run(c.steps);
            EXPECT_EQ(w.Reports(), c.reports);
        }
    }
}

TEST(FrameworkSystem, UnregistersItsHandlersWhenDestroyedDuringTheRun) {
    PublishingWorld w;
    w.world.CreateGameObject("Orvo")->AddComponent<Orvo>();  // the run goes on
    // The service is destroyed at once, before the next event is sent, so a handler left behind
    // would be found by the runs that follow.
    w.world.DestroyImmediate(Orvo::FindSystem<FrameworkSystem>()->gameObject());
    w.Run({"load", "play", "win"});
    w.Run({"load", "play", "win"});
    EXPECT_TRUE(w.Reports().empty());
    EXPECT_FALSE(w.log.Contains("without unregistering"));
}

TEST(FrameworkSystem, OnADeviceAdRequestsDoNothingAndCallNothingBack) {
    PublishingWorld w;
    int calls = 0;
    // All the callbacks add to one counter, so a single comparison with 0 shows that none of them
    // ran.
    auto count = [&calls] { ++calls; };
    EventManager::Send(Publishing::ShowInterstitialAdEvent::Create());
    EventManager::Send(Publishing::ShowRewardedVideoEvent::Create(count, count, count, count));
    EventManager::Send(Publishing::IsRewardedAdReadyEvent::Create([&calls](bool) { ++calls; }));
    w.Tick();
    EXPECT_EQ(calls, 0);
}

TEST(FrameworkSystem, InTheEditorRewardedVideosAnswerThroughTheEditorCallbackAndReadinessAtOnce) {
    ui_tests::UiGameWorld w(false);
    // Set before the service is created and cleared at the end of the test, since this world,
    // unlike PublishingWorld, does not reset the flag itself.
    FrameworkSystem::SetIsEditor(true);
    auto* framework = Orvo::GetSystem<FrameworkSystem>();

    std::vector<std::string> called;
    EventManager::Send(Publishing::ShowRewardedVideoEvent::Create(
        [&] { called.push_back("completed"); }, [&] { called.push_back("failed"); },
        [&] { called.push_back("skip"); }, [&] { called.push_back("editor"); }));
    // Without callbacks the request must pass quietly and add nothing to the list, which still
    // holds the single entry from the request before it.
    EventManager::Send(Publishing::ShowRewardedVideoEvent::Create(nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(called, std::vector<std::string>{"editor"});

    using Pellora::Systems::Windows::MainUIWindows::ToastMessageWindow;
    std::vector<bool> answers;
    auto answer = [&answers](bool ready) { answers.push_back(ready); };
    EventManager::Send(Publishing::IsRewardedAdReadyEvent::Create(answer));
    w.Tick(3);
    // The ticks give a toast time to open, so finding none means that the ready answer did not ask
    // for one.
    EXPECT_EQ(w.windows()->Get<ToastMessageWindow>(), nullptr);  // ready: no toast

    framework->editorAdIsReady = false;
    EventManager::Send(Publishing::IsRewardedAdReadyEvent::Create(answer));
    // Both answers are compared before the next tick, which shows that the reply comes while the
    // event is being sent. The toast needs the frames that follow.
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    w.Tick(3);
    auto* toast = w.windows()->Get<ToastMessageWindow>();
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->IsVisible());
    EXPECT_EQ(toast->toastText->text, "Ad is not ready!");
    FrameworkSystem::SetIsEditor(false);
}
