// A full save (the game's eleven keys and three currency amounts): SaveAll + Write, and Read +
// LoadAll, in both formats; and the main thread's share of the save at a level's end or a
// settings change (SaveInBackground: the copy, the serialization and the hand-over to the writing
// thread, whose file writes and fsyncs are not the frame's), against the save on going to the
// background, which waits for the disk. The data folder is a fresh temporary folder (PELLORA_BENCH_DATA_DIR
// picks another place, e.g. a folder on the device's real storage).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/BenchDataFolder.h"
#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Platform.h"
#include "game/framework/AppSystem.h"
#include "game/framework/SaveSystem.h"
#include "game/framework/SavedFields.h"

using Pellora::Orvo;
using Pellora::Systems::AppSystem;
using Pellora::Systems::DataFormat;
using Pellora::Systems::SaveSystem;
using Pellora::Systems::TypeNameStack;

namespace {

struct BenchScores : engine::Object {
    ENGINE_OBJECT(BenchScores, engine::Object, "Pellora.Bench.BenchScores")
public:
    void Describe(engine::FieldVisitor& v) override {
        v("FinalScore", FinalScore);
        v("BestScore", BestScore);
    }
    double FinalScore = 0, BestScore = 0;
};
ENGINE_REGISTER(BenchScores)

// Every saved member of the game in one service.
struct AllKeys : Pellora::BaseSystem<AllKeys> {
    ENGINE_OBJECT(AllKeys, Pellora::BaseSystem<AllKeys>, "Pellora.Bench.AllKeys")
public:
    void DescribeSaved(Pellora::SavedFields& f) override {
        f("Orvo.Level.CurrentLevelNumber", level);
        f("Orvo.Level.HighestLevelNumber", highest);
        f("Orvo.Game.GamesStarted", started);
        f("Orvo.Game.GamesWon", won);
        f("Orvo.Game.GamesFailed", failed);
        f("Orvo.Game.IsNewUser", newUser);
        f("Orvo.Game.History", history);
        f("Orvo.Sound.IsSoundEnabled", sound);
        f("Orvo.Music.IsMusicEnabled", music);
        f("Orvo.Vibration.IsVibrationEnabled", vibration);
        f("Orvo.Score.Scores", scores);
    }
    int level = 42, highest = 57, started = 300, won = 180, failed = 120;
    bool newUser = false, sound = true, music = false, vibration = true;
    std::shared_ptr<TypeNameStack> history = std::make_shared<TypeNameStack>();
    std::shared_ptr<BenchScores> scores = std::make_shared<BenchScores>();
};

struct Fixture {
    BenchDataFolder data;
    const std::string& dir = data.dir;
    engine::World world;
    std::shared_ptr<Pellora::Systems::AppSettings> settings =
        std::make_shared<Pellora::Systems::AppSettings>();
    SaveSystem* save = nullptr;

    Fixture() {
        engine::Platform::Of(world).SetPrefs(std::make_unique<engine::PreferenceStore>(dir + "/prefs.json"));
        world.BeginBuild();
        engine::GameObject* go = world.CreateGameObject("AppSystem");
        go->AddComponent<AppSystem>()->appSettings = settings;
        world.EndBuild({go});
        AllKeys* keys = Orvo::GetSystem<AllKeys>();
        keys->history->Push("Pellora.Systems.GameStates.GameReadyState");
        save = Orvo::FindSystem<SaveSystem>();
        save->Set("Orvo.Currency.Coin", 1234567.0);
        save->Set("Orvo.Currency.Gem", 89.0);
        save->Set("Orvo.Currency.Key", 3.0);
        save->SaveAll();
        save->Write();
    }
};

Fixture& Shared() {
    static Fixture f;
    return f;
}

void BM_SaveAllAndWrite(benchmark::State& state, DataFormat format) {
    Fixture& f = Shared();
    f.settings->saveFormat = format;
    for (auto _ : state) {
        f.save->SaveAll();
        f.save->Write();
    }
}
BENCHMARK_CAPTURE(BM_SaveAllAndWrite, JSON, DataFormat::JSON)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SaveAllAndWrite, Binary, DataFormat::Binary)->Unit(benchmark::kMicrosecond);

// Level ends are seconds apart: each one meets an idle writer (the wait for it is not timed).
void BM_LevelEndSaveOnTheMainThread(benchmark::State& state, DataFormat format) {
    Fixture& f = Shared();
    f.settings->saveFormat = format;
    engine::FileWriter& writer = engine::Platform::Of(f.world).writer();
    for (auto _ : state) {
        f.save->SaveInBackground();
        state.PauseTiming();
        writer.Flush();
        state.ResumeTiming();
    }
    if (!writer.InBackground()) state.SkipWithError("this build writes on the calling thread");
}
// A fixed count: each untimed wait is a real fsync (milliseconds), and the count a timed 0.5 s
// asks for would keep the benchmark at the disk for minutes.
BENCHMARK_CAPTURE(BM_LevelEndSaveOnTheMainThread, JSON, DataFormat::JSON)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(300);
BENCHMARK_CAPTURE(BM_LevelEndSaveOnTheMainThread, Binary, DataFormat::Binary)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(300);

// The pause path: everything on the disk before it returns.
void BM_PauseSaveWaitingForTheDisk(benchmark::State& state, DataFormat format) {
    Fixture& f = Shared();
    f.settings->saveFormat = format;
    for (auto _ : state) f.world.SendApplicationPause(true);
}
BENCHMARK_CAPTURE(BM_PauseSaveWaitingForTheDisk, JSON, DataFormat::JSON)->Unit(benchmark::kMicrosecond);

void BM_ReadAndLoadAll(benchmark::State& state, DataFormat format) {
    Fixture& f = Shared();
    f.settings->saveFormat = format;
    f.save->SaveAll();
    f.save->Write();
    for (auto _ : state) {
        f.save->Read();
        f.save->LoadAll();
    }
    if (f.save->Data().Count() != 14) state.SkipWithError("the save did not read back whole");
}
BENCHMARK_CAPTURE(BM_ReadAndLoadAll, JSON, DataFormat::JSON)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ReadAndLoadAll, Binary, DataFormat::Binary)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
