#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AppRun.h"
#include "engine/content/SceneLoader.h"
#include "engine/render/Screen.h"
#include "game/autoplay/EventTrace.h"
#include "game/autoplay/PointerRecording.h"
#include "game/flow/levels/LevelSystem.h"
#include "game/flow/states/GameStateSystem.h"
#include "game/framework/FrameworkTestWorld.h"
#include "game/gameplay/hair/HairManager.h"
#include "game/ui/mainwindows/GameFailedWindow.h"
#include "game/ui/mainwindows/GamePlayWindow.h"
#include "game/ui/mainwindows/GameWonWindow.h"
#include "game/ui/windows/WindowSystem.h"

namespace {

namespace fs = std::filesystem;
using Pellora::Orvo;

const fs::path kScenarios = fs::path(PELLORA_TEST_FIXTURES).parent_path() / "scenarios";
const char* const kNames[] = {"win", "failure", "retry", "next"};

// What a scenario's .expect file asks of its replay. Lines, in order:
//   <Event> [field=value ...]   a trace line that starts so, after the one matched before
//   again <Event>               the next line of that event, the same as its last one so far
//   other <Event>               the next line of that event, not the same as its last one so far
//   never <Event> [...]         no trace line starts so
//   end <what> <value>          the game at the last frame: state, level, window, pieces
struct Expectation {
    std::vector<std::string> inOrder, never;
    std::vector<std::pair<std::string, std::string>> end;
};

Expectation LoadExpectation(const fs::path& file) {
    Expectation e;
    std::ifstream in(file);
    EXPECT_TRUE(in) << "cannot read " << file;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("never ", 0) == 0) e.never.push_back(line.substr(6));
        else if (line.rfind("end ", 0) == 0) {
            size_t space = line.find(' ', 4);
            e.end.emplace_back(line.substr(4, space - 4), space == std::string::npos ? "" : line.substr(space + 1));
        } else e.inOrder.push_back(line);
    }
    return e;
}

std::vector<std::string> TraceLines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("trace ", 0) == 0) out.push_back(line);
    return out;
}

/// The event and fields of a trace line, without "trace <frame> ".
std::string EventPart(const std::string& line) {
    size_t space = line.find(' ', 6);
    return space == std::string::npos ? std::string() : line.substr(space + 1);
}

bool Matches(const std::string& line, const std::string& pattern) {
    std::string event = EventPart(line);
    return event.rfind(pattern, 0) == 0 && (event.size() == pattern.size() || event[pattern.size()] == ' ');
}

/// Empty when the trace holds what is expected; else what is missing and where the search stood.
std::string CheckTrace(const std::vector<std::string>& trace, const Expectation& e) {
    size_t at = 0;
    for (std::string wanted : e.inOrder) {
        size_t from = at;
        // again/other: compared with the last line of the event before this point.
        int compare = wanted.rfind("again ", 0) == 0 ? 1 : wanted.rfind("other ", 0) == 0 ? -1 : 0;
        std::string earlier;
        if (compare != 0) {
            wanted = wanted.substr(6);
            for (size_t i = at; i-- > 0 && earlier.empty();)
                if (Matches(trace[i], wanted)) earlier = EventPart(trace[i]);
            if (earlier.empty()) return "no " + wanted + " before \"" + (at ? trace[at - 1] : "") + "\" to compare with";
        }
        auto fits = [&](const std::string& line) {
            if (!Matches(line, wanted)) return false;
            return compare == 0 || (EventPart(line) == earlier) == (compare > 0);
        };
        while (at < trace.size() && !fits(trace[at])) ++at;
        if (at == trace.size())
            return "no " + std::string(compare > 0 ? "same " : compare < 0 ? "other " : "") + "\"" + wanted + "\" after " +
                   (from ? "\"" + trace[from - 1] + "\"" : "the start");
        ++at;
    }
    for (const std::string& banned : e.never)
        for (const std::string& line : trace)
            if (Matches(line, banned)) return "unexpected \"" + line + "\"";
    return "";
}

// The shipped content as the app runs it with --replay and --trace: the trace starts before the
// first scene of the build loads, fresh saves, a 1080 x 1920 screen, fixed 1/60 s frames, and the
// recorded pointer events before each frame until the recorded end.
struct ScenarioRun {
    framework_tests::FrameworkTestWorld w;
    std::ostringstream out;
    Pellora::Autoplay::EventTrace trace{w.world, out};

    ScenarioRun() {
        engine::Screen::Of(w.world).SetSize(1080, 1920);
        engine::SceneLoader& loader = engine::SceneLoader::Of(w.world);
        if (engine::Scene* main = loader.LoadScene(loader.BuildList().front())) w.world.SetActiveScene(main);
    }
    /// False when the recording cannot be read or says nothing of its end.
    bool Replay(const fs::path& file) {
        Pellora::Autoplay::PointerRecording recording;
        if (!recording.Load(file.string()) || recording.endFrame == 0) return false;
        uint32_t end = recording.endFrame;
        Pellora::Autoplay::PointerReplayer replayer(w.world, std::move(recording));
        while (w.world.time().frameCount < end) {
            replayer.BeforeTick();
            w.Tick();
        }
        return true;
    }

    /// Empty when the game at this frame is as the check says.
    std::string Check(const std::string& what, const std::string& value) {
        auto* states = Orvo::FindSystem<Pellora::Systems::GameStates::GameStateSystem>();
        auto* levels = Orvo::FindSystem<Pellora::Systems::Levels::LevelSystem>();
        auto* windows = Orvo::FindSystem<Pellora::Systems::Windows::WindowSystem>();
        std::string found;
        if (what == "state" && states) {
            found = states->IsGameWon() ? "won" : states->IsGameFailed() ? "failed" : states->IsGamePlaying() ? "playing"
                  : states->IsGamePaused() ? "paused" : states->IsGameInitialState() ? "initial" : "other";
        } else if (what == "level" && levels) {
            found = std::to_string(levels->CurrentLevelNumber());
        } else if (what == "window" && windows) {
            using namespace Pellora::Systems::Windows::MainUIWindows;
            found = windows->IsVisible<GameWonWindow>() ? "GameWonWindow" : windows->IsVisible<GameFailedWindow>() ? "GameFailedWindow"
                  : windows->IsVisible<GamePlayWindow>() ? "GamePlayWindow" : "none";
        } else if (what == "pieces") {
            auto* hair = w.world.FindObjectOfType<Pellora::GamePlay::HairManager>();
            found = hair ? std::to_string(hair->HairAmount()) : "no hair manager";
        } else {
            return "unknown check \"end " + what + "\"";
        }
        return found == value ? "" : "end " + what + ": expected " + value + ", found " + found;
    }
};

}  // namespace

// Each recorded scenario replays on the shipped content to the outcome its .expect file names.
TEST(ScenarioTest, EachRecordingReplaysToItsExpectedOutcome) {
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        Expectation expect = LoadExpectation(kScenarios / (std::string(name) + ".expect"));
        ScenarioRun run;
        ASSERT_TRUE(run.Replay(kScenarios / (std::string(name) + ".rec"))) << "the recording does not read or has no end";
        std::vector<std::string> trace = TraceLines(run.out.str());
        EXPECT_EQ(CheckTrace(trace, expect), "");
        for (const auto& [what, value] : expect.end) EXPECT_EQ(run.Check(what, value), "");
    }
}

// Two replays of one recording in fresh worlds write the same trace, byte for byte.
TEST(ScenarioTest, AReplayInAFreshWorldWritesTheSameTrace) {
    std::string first, second;
    {
        ScenarioRun run;
        ASSERT_TRUE(run.Replay(kScenarios / "retry.rec"));
        first = run.out.str();
    }
    {
        ScenarioRun run;
        ASSERT_TRUE(run.Replay(kScenarios / "retry.rec"));
        second = run.out.str();
    }
    EXPECT_GT(TraceLines(first).size(), 50u);
    EXPECT_TRUE(first == second) << "the traces part at line "
                                 << [&] {
                                        auto a = TraceLines(first), b = TraceLines(second);
                                        size_t i = 0;
                                        while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
                                        return std::to_string(i + 1) + ": \"" + (i < a.size() ? a[i] : "") + "\" / \"" +
                                               (i < b.size() ? b[i] : "") + "\"";
                                    }();
}

// The app itself, in two processes with fresh data folders: `--replay --trace` prints the same
// trace both times, the same as a replay in a test world, and it holds what the scenario expects.
TEST(ScenarioTest, TheAppReplaysEachScenarioToTheSameTraceInTwoProcesses) {
    for (const char* name : kNames) {
        SCOPED_TRACE(name);
        std::string traces[2];
        for (std::string& trace : traces) {
            e2e_tests::AppRun run = e2e_tests::RunApp(
                "--trace --replay '" + (kScenarios / (std::string(name) + ".rec")).string() + "'");
            ASSERT_EQ(run.exitCode, 0) << run.output;
            for (const std::string& line : TraceLines(run.output)) trace += line + "\n";
        }
        EXPECT_TRUE(traces[0] == traces[1]) << "two replays of " << name << " traced differently";
        ScenarioRun inProcess;
        ASSERT_TRUE(inProcess.Replay(kScenarios / (std::string(name) + ".rec")));
        std::string expected;
        for (const std::string& line : TraceLines(inProcess.out.str())) expected += line + "\n";
        EXPECT_TRUE(traces[0] == expected) << "the app's replay of " << name << " traced otherwise than the test's";
        Expectation expect = LoadExpectation(kScenarios / (std::string(name) + ".expect"));
        std::vector<std::string> lines = TraceLines(traces[0]);
        EXPECT_EQ(CheckTrace(lines, expect), "");
    }
}
