// Spawning and despawning 1,000 pooled copies per frame, and a count of heap allocations per frame
// once the pool holds enough copies (global operator new is replaced in this program).
#include <benchmark/benchmark.h>


#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/SphereCollider.h"
#include "engine/pool/IPoolable.h"
#include "engine/pool/ObjectPool.h"

#include "bench/support/CountingAllocator.h"

using namespace engine;

namespace {
// Measures how a pool copes with heavy turnover: each iteration spawns a full set of copies of one
// small prefab, ticks the world once and hands every copy back. The four benchmarks differ only in
// the mode they pass to a shared routine, which settles the spawn call, the prefab's collider and
// the despawn delay. That routine warms the pool up before it reads the allocation counter, so the
// reported figure covers the measured frames alone.
constexpr int kCopies = 1000;
constexpr float kDt = 1.0f / 60;

// A copy is reused, so state has to be cleared by hand: height goes back to 0 on despawn, while
// uses keeps adding up over the copy's lives.
struct Piece : Component, IPoolable {
    ENGINE_OBJECT(Piece, Component, "bench.Piece")
public:
    int uses = 0;
    float height = 0;
    void OnSpawned() override { ++uses; }
    void OnDespawned() override { height = 0; }
    void Update() override { height += kDt; }
};

enum class Mode { UnderParent, AtPosition, WithTrigger, Delayed };

void Run(benchmark::State& state, Mode mode) {
    World world;
    GameObject* prefab = world.CreateGameObject("Piece", world.prototypeScene());
    prefab->AddComponent<Piece>();
    GameObject* child = world.CreateGameObject("Model", world.prototypeScene());
    child->transform()->SetParent(prefab->transform(), false);
    // The collider must be on the prefab before the first Spawn, so that the copies are made with
    // it.
    if (mode == Mode::WithTrigger) {
        auto* sphere = prefab->AddComponent<SphereCollider>();
        sphere->isTrigger = true;
        GameObject* player = world.CreateGameObject("Player");
        player->AddComponent<SphereCollider>()->radius = 2;
    }
    Transform* parent = world.CreateGameObject("Column")->transform();
    ObjectPool& pool = world.Module<ObjectPool>();
    std::vector<GameObject*> copies(kCopies);

    auto frame = [&] {
        // Stacked a little apart, as a column of pieces: trigger spheres touch no neighbour.
        for (int i = 0; i < kCopies; ++i) {
            Vector3 at{0, -1.5f * static_cast<float>(i), 0};
            GameObject*& c = copies[static_cast<size_t>(i)];
            if (mode == Mode::AtPosition) {
                c = pool.Spawn(prefab, at, math::Identity());
            } else {
                // WithTrigger and Delayed take this path too; this Spawn is given no position, so
                // it is set afterwards.
                c = pool.Spawn(prefab, parent, false);
                c->transform()->SetLocalPosition(at);
            }
        }
        world.Tick(kDt);
        // The delay of 0.001 s is shorter than a tick of about 0.0167 s, but the next frame spawns
        // before it ticks. Delayed mode therefore needs a second set of 1,000 while the first is
        // still out.
        for (GameObject* c : copies) pool.Despawn(c, mode == Mode::Delayed ? 0.001f : 0.0f);
    };
    // Warm-up: the copies are made, and every list grows to what a frame needs.
    for (int i = 0; i < 3; ++i) frame();
    // Lets the delayed despawns of the last warm-up frame fall due before counting starts.
    world.Tick(kDt);

    long long before = g_allocations.load();
    long long frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
    state.counters["copies"] = static_cast<double>(pool.CopyCount(prefab));
}

void BM_SpawnDespawnUnderParent(benchmark::State& state) {
    Run(state, Mode::UnderParent);
}
void BM_SpawnDespawnAtPosition(benchmark::State& state) {
    Run(state, Mode::AtPosition);
}
void BM_SpawnDespawnWithTriggerCollider(benchmark::State& state) {
    Run(state, Mode::WithTrigger);
}
void BM_SpawnDelayedDespawn(benchmark::State& state) {
    Run(state, Mode::Delayed);
}
BENCHMARK(BM_SpawnDespawnUnderParent)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpawnDespawnAtPosition)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpawnDespawnWithTriggerCollider)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpawnDelayedDespawn)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
