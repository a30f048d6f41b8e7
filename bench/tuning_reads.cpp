// The tuning as the gameplay reads it during a frame: an empty world's tick and 50 reads of the
// shared GameSettings asset (a running level reads it a few dozen times a frame). Argument 0:
// a normal run; 1: development reloading on, where the first read of each frame asks the file
// system whether the file changed. Counters: heap allocations per frame (both should be 0).
#include <benchmark/benchmark.h>

#include "bench/support/CountingAllocator.h"
#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/gameplay/GameSettings.h"

using Pellora::GamePlay::GameSettings;

namespace {

void BM_TuningReads(benchmark::State& state) {
    engine::Log::SetFilter(engine::LogType::Error);
    GameSettings::SetReloadOnChange(state.range(0) != 0);
    engine::World world;
    engine::Content::Of(world).SetRoot(PELLORA_SOURCE_CONTENT_DIR);
    auto tuning = engine::Content::Of(world).LoadAsset<GameSettings>("assets/GameSettings.json");
    if (!tuning) {
        state.SkipWithError("the shipped tuning does not load");
        return;
    }
    world.Tick(1.0f / 60);
    long long allocations = 0, frames = 0;
    for (auto _ : state) {
        long long before = g_allocations;
        world.Tick(1.0f / 60);
        float sum = 0;
        for (int i = 0; i < 50; ++i) sum += tuning->RunSpeed() + tuning->SingleStackHeight();
        benchmark::DoNotOptimize(sum);
        allocations += g_allocations - before;
        ++frames;
    }
    state.counters["allocs/frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
    GameSettings::SetReloadOnChange(false);
}
BENCHMARK(BM_TuningReads)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
