// Frame cost of the core: per-frame components, routines, copies; and a count of heap allocations
// in a steady frame (global operator new is replaced in this program).
#include <benchmark/benchmark.h>


#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/World.h"

#include "bench/support/CountingAllocator.h"

using namespace engine;

namespace {
struct Spinner : Component {
    ENGINE_OBJECT(Spinner, Component, "bench.Spinner")
public:
    float angle = 0;
    void Update() override {
        // At 1/60 s per tick this adds 1.5 degrees, so every frame gives the transform a new
        // rotation to store.
        angle += 90.0f * Time::deltaTime();
        transform()->SetLocalEulerAngles({0, angle, 0});
    }
};

struct Waiter : Component {
    ENGINE_OBJECT(Waiter, Component, "bench.Waiter")
public:
    long long resumes = 0;
    // Never finishes: each resume runs one pass of the loop and suspends again, so a routine
    // started once lasts the whole benchmark.
    Routine Loop() {
        for (;;) {
            ++resumes;
            co_await Wait::NextFrame();
        }
    }
};

void BM_FramePerFrameComponents(benchmark::State& state) {
    World world;
    for (int64_t i = 0; i < state.range(0); ++i) GameObject::Create("o")->AddComponent<Spinner>();
    // Two ticks run before the allocation counter is read, which keeps first-frame work out of
    // allocs_per_frame.
    world.Tick(1.0f / 60);
    world.Tick(1.0f / 60);
    long long before = g_allocations.load();
    long long frames = 0;
    for (auto _ : state) {
        world.Tick(1.0f / 60);
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
    // Gives Complexity() the component count as N, to fit the growth of the time over 1000, 10000
    // and 100000 components.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FramePerFrameComponents)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity();

void BM_RoutinesWaitingOneFrame(benchmark::State& state) {
    World world;
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    // All the routines belong to one component, so a tick's cost comes from resuming them and not
    // from visiting many objects.
    for (int64_t i = 0; i < state.range(0); ++i) w->StartRoutine(w->Loop());
    world.Tick(1.0f / 60);
    long long before = g_allocations.load();
    long long frames = 0;
    for (auto _ : state) {
        world.Tick(1.0f / 60);
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_RoutinesWaitingOneFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_InstantiateFiftyObjects(benchmark::State& state) {
    World world;
    GameObject* root = GameObject::Create("root");
    root->AddComponent<Spinner>();
    GameObject* parent = root;
    for (int i = 1; i < 50; ++i) {
        GameObject* go = GameObject::Create("child");
        // Every fifth object hangs from the root and the others from the one before: 1 to 4 form a
        // chain, 5 starts the next. The root gets ten chains, one of 4 objects and nine of 5,
        // which makes 50 with itself.
        go->transform()->SetParent((i % 5 == 0 ? root : parent)->transform(), false);
        go->AddComponent<Spinner>();
        parent = go;
    }
    for (auto _ : state) {
        GameObject* copy = world.Instantiate(*root);
        benchmark::DoNotOptimize(copy);
        // The copy is destroyed off the clock and at once, so only Instantiate is timed and copies
        // don't pile up in the world.
        state.PauseTiming();
        world.DestroyImmediate(copy);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateFiftyObjects)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
