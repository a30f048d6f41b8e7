// Kill-at-random-moments test of the save storage: a child process keeps changing its save data and
// writing it (file, backup, preference store) and is killed with SIGKILL at a random moment; the
// next child is a fresh start that must load the last or the one before last complete save —
// never a first run, never a mix of two saves — and reports what it loaded before it goes on
// writing. PELLORA_SAVE_CRASH_KILLS sets the number of kills (default 200); see
// tools/save_crash_test.sh.
//
// The second test kills the shipped game around a won level: right after the win's save reached the
// disk (the next start must be at the next level), or at a random moment while it is on its way
// (the next start is at the won level or the next, never in between). PELLORA_SAVE_CRASH_WINS sets
// the number of wins (default 8).
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "FrameworkTestWorld.h"
#include "StandInServices.h"
#include "game/e2e/GameRun.h"
#include "support/TempFolder.h"

using namespace framework_tests;
using Pellora::Orvo;
using Pellora::Systems::SaveSystem;

namespace {

// Forks a child that reports on a pipe: `child` gets the writing end and never returns. Gives the
// child's pid (negative when it could not be made) and the reading end in `reader`.
template <class Child>
pid_t ForkReporting(int& reader, Child child) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        child(fds[1]);
    }
    close(fds[1]);
    reader = fds[0];
    return pid;
}

// Every kind of saved value holds the same counter, so a save mixed from two writes shows.
struct CrashCounter : Pellora::BaseSystem<CrashCounter> {
    ENGINE_OBJECT(CrashCounter, Pellora::BaseSystem<CrashCounter>, "Pellora.Tests.CrashCounter")
public:
    void DescribeSaved(Pellora::SavedFields& f) override {
        f("Orvo.Level.CurrentLevelNumber", level);
        f("Orvo.Game.GamesStarted", started);
        f("Orvo.Game.IsNewUser", odd);
        f("Orvo.Game.History", history);
        f("Orvo.Score.Scores", scores);
    }
    void Set(int n) {
        level = n;
        started = n;
        odd = n % 2 != 0;
        history->Clear();
        history->Push(std::to_string(n));
        scores->BestScore = n;
    }
    bool Consistent() const {
        return started == level && odd == (level % 2 != 0) && history->Peek() == std::to_string(level) &&
               scores->BestScore == level;
    }
    int level = 0, started = 0;
    bool odd = false;
    std::shared_ptr<Pellora::Systems::TypeNameStack> history = std::make_shared<Pellora::Systems::TypeNameStack>();
    std::shared_ptr<ScoresRecord> scores = std::make_shared<ScoresRecord>();
};

enum : int { kLoaded = 1, kWritten = 2 };
enum : int { kOk = 0, kFirstRun = 1, kMixed = 2, kNoService = 3 };
struct Report {
    int kind;
    int status;
    int n;
};

[[noreturn]] void Child(const std::string& dir, int out) {
    engine::Log::SetStderr(false);
    engine::World world;
    engine::DataFolder::SetOverride(dir);
    engine::Platform::Of(world).SetPrefs(std::make_unique<engine::PreferenceStore>(dir + "/prefs.json"));
    auto settings = std::make_shared<Pellora::Systems::AppSettings>();
    settings->saveFormat = getpid() % 2 ? Pellora::Systems::DataFormat::Binary : Pellora::Systems::DataFormat::JSON;
    world.BeginBuild();
    engine::GameObject* go = world.CreateGameObject("AppSystem");
    go->AddComponent<Pellora::Systems::AppSystem>()->appSettings = settings;
    world.EndBuild({go});
    CrashCounter* counter = Orvo::GetSystem<CrashCounter>();
    SaveSystem* save = Orvo::FindSystem<SaveSystem>();
    Report loaded{kLoaded, kOk, counter ? counter->level : -1};
    if (!counter || !save) loaded.status = kNoService;
    else if (save->IsFirstRun()) loaded.status = kFirstRun;
    else if (!counter->Consistent()) loaded.status = kMixed;
    if (write(out, &loaded, sizeof loaded) != sizeof loaded || loaded.status == kNoService) _exit(1);
    for (int n = loaded.n + 1;; ++n) {
        counter->Set(n);
        save->SaveAll();
        save->Write();
        engine::Platform::Of(world).prefs().Save();
        Report written{kWritten, kOk, n};
        if (write(out, &written, sizeof written) != sizeof written) _exit(1);
    }
}

bool ReadReport(int fd, Report& r) { return read(fd, &r, sizeof r) == static_cast<ssize_t>(sizeof r); }

}  // namespace

TEST(SaveCrash, AFreshStartAfterAKillLoadsOneOfTheLastTwoCompleteSaves) {
    const char* env = std::getenv("PELLORA_SAVE_CRASH_KILLS");
    const int kills = env ? std::atoi(env) : 200;
    std::string pattern = (std::filesystem::temp_directory_path() / "pellora-crash-XXXXXX").string();
    std::string dir = mkdtemp(pattern.data());
    std::mt19937 random(12345);
    int lastWritten = 0;  // by the child before; 0: nothing written yet
    int midWriteKills = 0;
    for (int k = 0; k <= kills; ++k) {
        int reader = -1;
        pid_t pid = ForkReporting(reader, [&](int out) { Child(dir, out); });
        ASSERT_GE(pid, 0);
        Report r{};
        ASSERT_TRUE(ReadReport(reader, r)) << "start " << k << " reported nothing";
        ASSERT_EQ(r.kind, kLoaded);
        if (lastWritten == 0) {
            EXPECT_EQ(r.status, kFirstRun);
        } else {
            ASSERT_EQ(r.status, kOk) << "start " << k << (r.status == kFirstRun ? ": a first run" : ": a mixed save");
            ASSERT_TRUE(r.n == lastWritten || r.n == lastWritten + 1)
                << "start " << k << " loaded save " << r.n << " after save " << lastWritten << " was complete";
            midWriteKills += r.n == lastWritten + 1 ? 1 : 0;
        }
        lastWritten = r.n;
        // At least one write, then a kill at a random moment of the writes that follow.
        ASSERT_TRUE(ReadReport(reader, r));
        lastWritten = r.n;
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        while (ReadReport(reader, r)) lastWritten = r.n;
        close(reader);
    }
    std::filesystem::remove_all(dir);
    RecordProperty("kills", kills);
    RecordProperty("killsAfterACompleteWriteNotYetReported", midWriteKills);
    std::printf("%d kills, last save %d, %d kills between a complete write and its report\n", kills, lastWritten,
                midWriteKills);
}

namespace {

// Reports of the game child: kLoaded (n: the highest level it starts with), then kWon at the end of the frame
// in which that level was won (the save is handed to the writer), then kWritten once it is on disk.
enum : int { kWon = 3, kWritten4 = 4 };

[[noreturn]] void WinningChild(const std::string& dir, int out) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // it plays on until killed: never past its parent
    engine::Log::SetStderr(false);
    e2e_tests::GameRun run({}, dir);
    Report loaded{kLoaded, kOk, -1};
    auto* levels = run.levels();
    auto* states = run.states();
    if (!levels || !states) {
        loaded.status = kNoService;
    } else {
        // The highest level, as the current one starts again from the first after the last. Every
        // start before this one won its level, so the won counter goes with it.
        loaded.n = levels->HighestLevelNumber();
        if (states->GamesWon() != loaded.n - 1) loaded.status = kMixed;
    }
    if (write(out, &loaded, sizeof loaded) != sizeof loaded || loaded.status == kNoService) _exit(1);
    if (!run.TickUntil([&] { return run.input() && run.input()->IsEnabled() && run.coverGone(); })) _exit(2);
    run.Tap();
    states->WinGame();
    run.Tick();
    Report won{kWon, kOk, loaded.n + 1};
    if (write(out, &won, sizeof won) != sizeof won) _exit(1);
    run.w.platform().writer().Flush();
    Report written{kWritten4, kOk, loaded.n + 1};
    if (write(out, &written, sizeof written) != sizeof written) _exit(1);
    for (;;) run.Tick();  // plays on until the kill
}

}  // namespace

TEST(SaveCrash, AKillRightAfterAWinsSaveKeepsTheWin) {
    const char* env = std::getenv("PELLORA_SAVE_CRASH_WINS");
    const int wins = env ? std::atoi(env) : 8;
    testing_support::TempFolder dir("pellora-crash-win");
    std::mt19937 random(678);
    int level = 1;        // where the next start must be (or one more, see `either`)
    bool either = false;  // the last kill came while the win's save was on its way
    for (int k = 0; k < wins; ++k) {
        int reader = -1;
        pid_t pid = ForkReporting(reader, [&](int out) { WinningChild(dir.path.string(), out); });
        ASSERT_GE(pid, 0);
        struct KillOnFailure {
            pid_t pid;
            ~KillOnFailure() {
                if (pid > 0) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
            }
        } guard{pid};
        Report r{};
        ASSERT_TRUE(ReadReport(reader, r)) << "start " << k << " reported nothing";
        ASSERT_EQ(r.kind, kLoaded);
        ASSERT_EQ(r.status, kOk) << "start " << k << ": the level and the counters disagree";
        if (either)
            ASSERT_TRUE(r.n == level || r.n == level + 1) << "start " << k << " at level " << r.n;
        else
            ASSERT_EQ(r.n, level) << "start " << k << ": the win before the kill was lost";
        level = r.n;
        ASSERT_TRUE(ReadReport(reader, r));
        ASSERT_EQ(r.kind, kWon);
        bool rightAfter = k % 2 == 0;
        if (rightAfter) {
            ASSERT_TRUE(ReadReport(reader, r));
            ASSERT_EQ(r.kind, kWritten4);
        } else {
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        guard.pid = 0;
        bool written = rightAfter;
        while (ReadReport(reader, r)) written = written || r.kind == kWritten4;
        close(reader);
        // Written: the next start is at the next level. Killed on the way: either.
        either = !written;
        if (written) ++level;
    }
}
