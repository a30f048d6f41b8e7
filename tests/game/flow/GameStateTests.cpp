/*
 * Tests how the game state system picks its first state, moves between states, counts games, and
 * keeps and saves its history. The fixture owns a test world and an event log, and builds the
 * system with states made in code. The tests drive it through level-loaded events and the start,
 * win and fail calls, then compare the event order, the counters, the history and the log. Tests
 * that use a saved history must write the save file before they launch the system.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "FlowTestSupport.h"
#include "game/flow/states/GameStateActions.h"
#include "game/framework/SaveDataSerializer.h"
#include "game/framework/events/LevelEvents.h"
#include "game/framework/FrameworkTestWorld.h"

using namespace flow_tests;
using Pellora::Orvo;
using Pellora::Systems::TypeNameStack;

namespace {

// A routine on the shared scheduler that never ends by itself.
engine::Routine Forever() {
    for (;;) co_await engine::Wait::NextFrame();
}

// The log is a member, so it is already listening when a test launches the system and hears even
// the first state's event. It is declared after the world and is therefore destroyed before it.
struct GameStateTest : ::testing::Test {
    framework_tests::FrameworkTestWorld w;
    EventLog events;

    GameStateSystem* Launch(float readyDelay = 0, bool useHistory = false) {
        w.AddAppSystem();
        // The fields are filled in between the begin and the end of the build, so the system has
        // its states and its history setting when the build ends and it starts up.
        w.world.BeginBuild();
        engine::GameObject* go = w.world.CreateGameObject("GameStateSystem");
        auto* system = go->AddComponent<GameStateSystem>();
        system->gameStates = MakeStates(readyDelay);
        system->useHistoryForInitialState = useHistory;
        w.world.EndBuild({go});
        return system;
    }
    // The types are pushed in the given order, so the last one ends on top and is the state a
    // start from history resumes. Call this before Launch, or the system starts without the file.
    void StoreHistory(std::vector<std::string> types) {
        Pellora::Systems::SaveData d;
        auto history = std::make_shared<TypeNameStack>();
        for (auto& t : types) history->Push(t);
        d.Set("Orvo.Game.History", history);
        std::ofstream(w.savePath(), std::ios::binary)
            << Pellora::Systems::SaveDataSerializer::Serialize(d, Pellora::Systems::SaveFormat::JSON);
    }
    // Sends just the announcement, with no level behind it. That is enough to move the state
    // system to ready.
    static void LevelLoads() {
        Pellora::EventManager::Send(Pellora::Systems::Levels::Events::LevelLoadedEvent::Create(nullptr, {}));
    }
    // Gives the position of the first log entry containing the text, or SIZE_MAX if there is none.
    // Callers that compare positions must rule out SIZE_MAX first, since it is larger than any
    // real index.
    size_t IndexOfLog(const std::string& text) const {
        for (size_t i = 0; i < w.log.entries.size(); ++i)
            if (w.log.entries[i].message.find(text) != std::string::npos) return i;
        return SIZE_MAX;
    }
};

}  // namespace

TEST_F(GameStateTest, AFreshStartIsInTheInitialStateWithItInTheHistory) {
    GameStateSystem* s = Launch();
    EXPECT_TRUE(s->IsGameInitialState());
    EXPECT_TRUE(s->CurrentGameState()->IsStateActive());
    ASSERT_EQ(s->GameStateHistory().Count(), 1u);
    EXPECT_EQ(s->GameStateHistory().Peek(), "Pellora.Systems.GameStates.GameInitialState");
    EXPECT_EQ(events.names, std::vector<std::string>{"GameInitialEvent"});
    size_t created = IndexOfLog("Newly initialized current state added to history: GameInitialState");
    size_t current = IndexOfLog("Current state: GameInitialState (Pellora.Systems.GameStates.GameInitialState)");
    ASSERT_NE(created, SIZE_MAX);
    ASSERT_NE(current, SIZE_MAX);
    // The history entry has to be logged before the line that reports the current state.
    EXPECT_LT(created, current);
}

TEST_F(GameStateTest, ASavedHistoryStartsInItsLastStateWhenConfigured) {
    StoreHistory({"Pellora.Systems.GameStates.GameInitialState", "Pellora.Systems.GameStates.GamePlayingState"});
    GameStateSystem* s = Launch(0, true);
    EXPECT_TRUE(s->IsGamePlaying());
    // The playing event stands alone: the system goes straight to the saved state without passing
    // through the initial one.
    EXPECT_EQ(events.names, std::vector<std::string>{"GamePlayingEvent"});
    EXPECT_TRUE(w.log.Contains("Loaded current state from history."));
    EXPECT_EQ(s->GameStateHistory().Peek(), "Pellora.Systems.GameStates.GamePlayingState");
    // Still the two saved entries: resuming a state from the history does not push it again.
    EXPECT_EQ(s->GameStateHistory().Count(), 2u);
}

TEST_F(GameStateTest, ASavedHistoryIsIgnoredUnlessConfiguredAndAnUnknownSavedTypeFallsBack) {
    StoreHistory({"Pellora.Systems.GameStates.GamePlayingState"});
    // The file names the playing state, but with the setting off the system starts in the initial
    // state as if there were no file.
    EXPECT_TRUE(Launch(0, false)->IsGameInitialState());
    EXPECT_EQ(events.names, std::vector<std::string>{"GameInitialEvent"});
}

TEST_F(GameStateTest, AnUnknownSavedStateTypeStartsInTheInitialStateWithAWarning) {
    StoreHistory({"Pellora.Systems.GameStates.NoSuchState"});
    EXPECT_TRUE(Launch(0, true)->IsGameInitialState());
    // The warning has to contain the type name that could not be resolved.
    EXPECT_TRUE(w.log.Contains(engine::LogType::Warning, "NoSuchState"));
}

TEST_F(GameStateTest, TheTransitionsOfALevelSendTheirEventsAndCount) {
    GameStateSystem* s = Launch();
    LevelLoads();
    EXPECT_TRUE(s->CurrentGameState()->Type().IsA(GameReadyState::StaticType()));
    s->StartGame();
    EXPECT_TRUE(s->IsGamePlaying());
    s->WinGame();
    EXPECT_TRUE(s->IsGameWon());
    // The second level load takes the system from won back to ready, so the same instance plays a
    // second round and its counters add up over both.
    LevelLoads();
    s->StartGame();
    s->FailGame();
    EXPECT_TRUE(s->IsGameFailed());
    EXPECT_EQ(s->GamesStarted(), 2);
    EXPECT_EQ(s->GamesWon(), 1);
    EXPECT_EQ(s->GamesFailed(), 1);
    // The state service registered for LevelLoadedEvent after this log, so it hears it first.
    std::vector<std::string> expected{"GameInitialEvent", "GameReadyEvent",      "LevelLoadedEvent",
                                      "GamePlayingEvent", "GamePlayingEndEvent", "GameWonEvent",
                                      "GameReadyEvent",   "LevelLoadedEvent",    "GamePlayingEvent",
                                      "GamePlayingEndEvent", "GameFailedEvent"};
    EXPECT_EQ(events.names, expected);
    // One entry per state entered: initial, ready, playing, won, ready, playing, failed.
    EXPECT_EQ(s->GameStateHistory().Count(), 7u);
}

TEST_F(GameStateTest, TwoFailsStartTheFailedStateOnceAndCountTwice) {
    GameStateSystem* s = Launch();
    LevelLoads();
    s->StartGame();
    events.Clear();
    s->FailGame();
    s->FailGame();
    // The second call finds the failed state already current, so no event follows, but the counter
    // goes up with each call.
    EXPECT_EQ(events.Count("GameFailedEvent"), 1u);
    EXPECT_EQ(s->GamesFailed(), 2);
}

TEST_F(GameStateTest, AStartWhileReadyWithADelayMovesLaterAndLeavingReadyCancelsAllSharedRoutines) {
    GameStateSystem* s = Launch(0.5f);
    LevelLoads();
    // An unrelated routine on the shared scheduler, there to show that leaving the ready state
    // stops more than the state system's own work.
    engine::RoutineHandle other = w.world.sharedRoutines().Start(Forever());
    s->StartGame();
    // The start is counted at the call, although the move itself waits for the ready state's 0.5 s
    // delay.
    EXPECT_EQ(s->GamesStarted(), 1);
    EXPECT_FALSE(s->IsGamePlaying());
    // At 0.45 s the delay has not run out. The further 0.1 s below brings the total to 0.55 s,
    // past the 0.5 s.
    w.TickSeconds(0.45f);
    EXPECT_FALSE(s->IsGamePlaying());
    EXPECT_TRUE(other.IsRunning());
    w.TickSeconds(0.1f);
    EXPECT_TRUE(s->IsGamePlaying());
    EXPECT_FALSE(other.IsRunning());
    EXPECT_EQ(w.world.sharedRoutines().runningCount(), 0u);
}

TEST_F(GameStateTest, DelayedMovesAreNotCancelledByLaterOnes) {
    GameStateSystem* s = Launch(0.5f);
    LevelLoads();
    s->StartGame();
    w.TickSeconds(0.2f);
    s->StartGame();  // a second pending move to the same state
    // The first move is due at 0.5 s and the second at 0.2 + 0.5 = 0.7 s. The check falls at 0.2 +
    // 0.35 = 0.55 s, so it would fail if the second call had replaced or postponed the first.
    w.TickSeconds(0.35f);
    EXPECT_TRUE(s->IsGamePlaying());
    EXPECT_EQ(events.Count("GamePlayingEvent"), 1u);  // the second found playing current and did nothing
    EXPECT_EQ(s->GamesStarted(), 2);
}

TEST_F(GameStateTest, ALevelLoadInTheReadyStateRestartsItAndCancelsSharedRoutines) {
    GameStateSystem* s = Launch();
    LevelLoads();
    engine::RoutineHandle other = w.world.sharedRoutines().Start(Forever());
    // Drops the events of the first load, so the list below shows the restart by itself.
    events.Clear();
    LevelLoads();
    // Ready was already the current state, and it still sends its event again.
    EXPECT_EQ(events.names, (std::vector<std::string>{"GameReadyEvent", "LevelLoadedEvent"}));
    EXPECT_FALSE(other.IsRunning());
    EXPECT_TRUE(s->CurrentGameState()->IsStateActive());
}

TEST_F(GameStateTest, TheReadyStateRunsItsStartActionsOneFrameLaterUnlessLeftMeanwhile) {
    static int shown = 0;
    // A static initializer runs once per process, so repeating the test in the same process does
    // not add the action a second time.
    static bool registered = GameStateActions::OnStart<GameReadyState>([](BaseGameState&) { ++shown; });
    ASSERT_TRUE(registered);
    // The action stays registered and counts for any test in this process that lets the ready
    // state run its start actions, so the count begins afresh here.
    shown = 0;
    GameStateSystem* s = Launch();
    LevelLoads();
    // The load has entered the ready state, but its actions wait for the next frame.
    EXPECT_EQ(shown, 0);
    w.Tick();
    EXPECT_EQ(shown, 1);
    // Restarts ready and so schedules the actions again. The start that follows has no delay and
    // leaves the state at once, so the count stays at 1 even after three more frames.
    LevelLoads();
    s->StartGame();  // leaves ready before its frame passed
    w.Tick(3);
    EXPECT_EQ(shown, 1);
}

TEST_F(GameStateTest, StartAndStopActionsRunAfterTheEventAndAtTheStop) {
    // Static because the registered actions outlive this test. They reach the list through this
    // pointer and do nothing while it is null.
    static std::vector<std::string>* calls = nullptr;
    // The actions stay registered for the process: they write only while this test runs.
    static bool registered =
        GameStateActions::OnStart<GameWonState>([](BaseGameState&) { if (calls) calls->push_back("start"); }) &&
        GameStateActions::OnStop<GameWonState>([](BaseGameState&) { if (calls) calls->push_back("stop"); });
    ASSERT_TRUE(registered);
    std::vector<std::string> seen;
    calls = &seen;
    // Clears the pointer even when a failed ASSERT returns early. It is declared after the list
    // and so destroyed before it, which leaves no moment when the pointer refers to a dead list.
    struct Forget {
        ~Forget() { calls = nullptr; }
    } forget;
    GameStateSystem* s = Launch();
    LevelLoads();
    s->StartGame();
    s->WinGame();
    ASSERT_EQ(seen, std::vector<std::string>{"start"});
    EXPECT_EQ(events.names.back(), "GameWonEvent");
    // Loading a level moves the system out of the won state, which runs the stop action within
    // this call.
    LevelLoads();
    EXPECT_EQ(seen, (std::vector<std::string>{"start", "stop"}));
    calls = nullptr;
}

TEST_F(GameStateTest, SavingKeepsOnlyTheCurrentStateInTheHistory) {
    GameStateSystem* s = Launch();
    LevelLoads();
    s->StartGame();
    // Initial, ready and playing. Saving then cuts the live history down to the top entry, not
    // just the saved copy.
    ASSERT_EQ(s->GameStateHistory().Count(), 3u);
    w.save()->SaveAll();
    EXPECT_EQ(s->GameStateHistory().Count(), 1u);
    EXPECT_EQ(s->GameStateHistory().Peek(), "Pellora.Systems.GameStates.GamePlayingState");
    auto saved = w.save()->Get<std::shared_ptr<TypeNameStack>>("Orvo.Game.History", nullptr);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->items(), std::vector<std::string>{"Pellora.Systems.GameStates.GamePlayingState"});
}

TEST_F(GameStateTest, AMissingStateIsRaisedAndLeavesTheOldStateInactiveSoLaterMovesAreDropped) {
    w.AddAppSystem();
    w.world.BeginBuild();
    engine::GameObject* go = w.world.CreateGameObject("GameStateSystem");
    auto* s = go->AddComponent<GameStateSystem>();
    s->gameStates = MakeStates();
    // MakeStates puts the failed state last, at index 5. If that order changes, this line removes
    // another state.
    s->gameStates.erase(s->gameStates.begin() + 5);  // no failed state
    w.world.EndBuild({go});
    LevelLoads();
    s->StartGame();
    EXPECT_THROW(
        {
            try {
                // The inner catch checks the message and rethrows, so that EXPECT_THROW can still
                // check the type.
                s->FailGame();
            } catch (const engine::Error& e) {
                EXPECT_STREQ(e.what(),
                             "There is no state for Pellora.Systems.GameStates.GameFailedState in the Game State List!");
                throw;
            }
        },
        engine::Error);
    // The old state was stopped before the missing one was looked up. Playing therefore stays
    // current but inactive, and the win that follows neither changes the state nor sends an event.
    EXPECT_TRUE(s->IsGamePlaying());
    EXPECT_FALSE(s->CurrentGameState()->IsStateActive());
    s->WinGame();
    EXPECT_TRUE(s->IsGamePlaying());
    EXPECT_EQ(events.Count("GameWonEvent"), 0u);
}

TEST_F(GameStateTest, WithoutAnInitialStateTheFirstReadRaises) {
    w.AddAppSystem();
    w.world.BeginBuild();
    engine::GameObject* go = w.world.CreateGameObject("GameStateSystem");
    // The state list stays empty on purpose.
    auto* s = go->AddComponent<GameStateSystem>();
    w.world.EndBuild({go});
    // The error raised during startup ends up in the log and does not leave EndBuild. A direct
    // read afterwards does throw to its caller.
    EXPECT_TRUE(w.log.Contains(engine::LogType::Exception,
                               "There is no state for Pellora.Systems.GameStates.GameInitialState"));
    EXPECT_THROW(s->CurrentGameState(), engine::Error);
}

TEST_F(GameStateTest, TheHistoryIsLoggedFromTheTop) {
    GameStateSystem* s = Launch();
    LevelLoads();
    s->LogHistory();
    // The newest state comes first, and each name is followed by the separator, the last one
    // included.
    EXPECT_TRUE(w.log.Contains("Game State History: Pellora.Systems.GameStates.GameReadyState - "
                               "Pellora.Systems.GameStates.GameInitialState - "));
    s->ResetHistory();
    // A reset empties the history completely and does not keep an entry for the current state.
    EXPECT_EQ(s->GameStateHistory().Count(), 0u);
}
