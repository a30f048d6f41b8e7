// Kill-at-random-moments test of the save storage: a child process keeps changing its save data and
// writing it (file, backup, preference store) and is killed with SIGKILL at a random moment; the
// next child is a fresh start that must load the last or the one before last complete save —
// never a first run, never a mix of two saves — and reports what it loaded before it goes on
// writing. PELLORA_SAVE_CRASH_KILLS sets the number of kills (default 200); see
// tools/save_crash_test.sh.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "FrameworkTestWorld.h"
#include "StandInServices.h"

using namespace framework_tests;
using Pellora::Orvo;
using Pellora::Systems::SaveSystem;

namespace {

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
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            Child(dir, fds[1]);
        }
        close(fds[1]);
        Report r{};
        ASSERT_TRUE(ReadReport(fds[0], r)) << "start " << k << " reported nothing";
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
        ASSERT_TRUE(ReadReport(fds[0], r));
        lastWritten = r.n;
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        while (ReadReport(fds[0], r)) lastWritten = r.n;
        close(fds[0]);
    }
    std::filesystem::remove_all(dir);
    RecordProperty("kills", kills);
    RecordProperty("killsAfterACompleteWriteNotYetReported", midWriteKills);
    std::printf("%d kills, last save %d, %d kills between a complete write and its report\n", kills, lastWritten,
                midWriteKills);
}
