// Cost of one trigger step for moving trigger colliders at the density of a runner track (the
// track grows with the count), and the cost ratio between 20,000 and 2,000 colliders. Global
// operator new is counted to show that a steady step allocates nothing.
#include <benchmark/benchmark.h>


#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <random>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TriggerWorld.h"

#include "bench/support/CountingAllocator.h"

using namespace engine;

namespace {
constexpr float kWidth = 10, kHeight = 2;
constexpr float kVolumePerCollider = 8;  // about one neighbour in reach of each collider
constexpr float kDt = 1.0f / 60;

struct Mover {
    Transform* transform;
    Vector3 velocity;
};

// `everyNth`: one collider in that many moves; the others stand, as most of a track does.
void TriggerStep(benchmark::State& state, int everyNth) {
    const auto n = static_cast<int>(state.range(0));
    const float length = static_cast<float>(n) * kVolumePerCollider / (kWidth * kHeight);
    World world;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0, 1);
    std::vector<Mover> movers;
    movers.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        GameObject* go = world.CreateGameObject("trigger");
        go->transform()->SetPosition({unit(rng) * kWidth, unit(rng) * kHeight, unit(rng) * length});
        go->transform()->SetLocalEulerAngles({0, unit(rng) * 360, 0});
        if (i % 2) {
            auto* box = go->AddComponent<BoxCollider>();
            box->size = {1, 1, 1};
            box->isTrigger = true;
        } else {
            auto* sphere = go->AddComponent<SphereCollider>();
            sphere->radius = 0.5f;
            sphere->isTrigger = true;
        }
        Vector3 velocity{unit(rng) * 2 - 1, 0, unit(rng) * 8 - 4};
        if (i % everyNth == 0) movers.push_back({go->transform(), velocity});
    }
    auto move = [&] {
        for (Mover& m : movers) {
            Vector3 p = m.transform->localPosition() + m.velocity * kDt;
            if (p.z < 0) p.z += length;
            if (p.z > length) p.z -= length;
            if (p.x < 0 || p.x > kWidth) m.velocity.x = -m.velocity.x;
            m.transform->SetLocalPosition(p);
        }
    };
    TriggerWorld& triggers = world.Module<TriggerWorld>();
    // Two seconds of game first: lists grow to what this crowd needs, then stay.
    for (int i = 0; i < 120; ++i) {
        move();
        triggers.Physics(world);
    }

    long long allocations = 0, steps = 0, contacts = 0, candidates = 0;
    for (auto _ : state) {
        state.PauseTiming();
        move();
        long long before = g_allocations.load();
        state.ResumeTiming();
        triggers.Physics(world);
        state.PauseTiming();
        allocations += g_allocations.load() - before;
        contacts += static_cast<long long>(triggers.contactCount());
        candidates += static_cast<long long>(triggers.lastCandidatePairs());
        ++steps;
        state.ResumeTiming();
    }
    auto perStep = [&](long long v) { return static_cast<double>(v) / static_cast<double>(steps); };
    state.counters["contacts"] = perStep(contacts);
    state.counters["candidate_pairs"] = perStep(candidates);
    state.counters["allocs_per_step"] = perStep(allocations);
    state.SetComplexityN(n);
}
void BM_TriggerStep(benchmark::State& state) { TriggerStep(state, 1); }
BENCHMARK(BM_TriggerStep)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);
// One collider in 20 moving: the step retakes only the shapes that changed.
void BM_TriggerStepMostlyAtRest(benchmark::State& state) { TriggerStep(state, 20); }
BENCHMARK(BM_TriggerStepMostlyAtRest)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

// Prints the console report, then the 20,000 : 2,000 ratios. CPU time is the steadier figure on a
// shared machine, where real time also counts the time the process waited for a core.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Times {
        double real = 0, cpu = 0;
    };
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred &&
                r.benchmark_name().rfind("BM_TriggerStep/", 0) == 0)
                times[r.complexity_n] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<int64_t, Times> times;
};
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto small = reporter.times.find(2000), large = reporter.times.find(20000);
    if (small == reporter.times.end() || large == reporter.times.end()) return 0;
    const auto& s = small->second;
    const auto& l = large->second;
    std::printf("2,000 colliders: %.1f us per step real, %.1f us CPU (limit 500)\n", s.real, s.cpu);
    std::printf("20,000 colliders: %.1f us per step real, %.1f us CPU\n", l.real, l.cpu);
    std::printf("20,000 : 2,000 = %.2f real, %.2f CPU (limit 15)\n", l.real / s.real, l.cpu / s.cpu);
    return 0;
}
