// Cost of rebuilding a level's track mesh, and heap allocations per rebuild once the buffers have
// grown (global operator new is replaced in this program).
#include <benchmark/benchmark.h>


#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/spline/SplineMesh.h"

#include "bench/support/CountingAllocator.h"

using namespace engine;

namespace {
// A winding track: one control point every 10 units, state.range(0) units long.
void BM_TrackRebuild(benchmark::State& state) {
    World world;
    GameObject* go = world.CreateGameObject("Platform");
    auto* spline = go->AddComponent<Spline>();
    go->AddComponent<MeshRenderer>();
    auto* track = go->AddComponent<SplineMesh>();
    std::vector<Vector3> points;
    for (int64_t z = 0; z <= state.range(0); z += 10)
        points.push_back({4.0f * std::sin(static_cast<float>(z) * 0.05f), 0, static_cast<float>(z)});
    spline->SetPoints(points);
    track->Rebuild();

    long long before = g_allocations.load();
    long long rebuilds = 0;
    for (auto _ : state) {
        track->Rebuild();
        ++rebuilds;
    }
    state.counters["vertices"] = static_cast<double>(track->mesh()->vertices().size());
    state.counters["allocs_per_rebuild"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(rebuilds);
}
BENCHMARK(BM_TrackRebuild)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
