// Frame cost of running tweens, and heap allocations in a steady frame (global operator new is
// replaced in this program).
#include <benchmark/benchmark.h>


#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"

#include "bench/support/CountingAllocator.h"

using namespace engine;

namespace {
// Two benchmarks advance a World by a fixed step of 1/60 s. One ticks a set of tweens made once
// beforehand; the other makes, kills and ticks tweens inside the measured loop. Both run some
// frames first and only then read g_allocations, so growth during start-up stays out of the
// per-frame figure.
constexpr float kFrame = 1.0f / 60;

struct Dial {
    float value = 0;
};

// Kinds: 0 local position only; 1 a mix of every property kind, some eased by a curve.
void MakeTweens(TweenManager& tweens, int count, int kind, std::vector<Dial>& dials) {
    AnimationCurve pulse{{0, 0, 0, 4}, {0.5f, 1, 0, 0}, {1, 0, -4, 0}};
    for (int i = 0; i < count; ++i) {
        Transform* t = GameObject::Create("t")->transform();
        Tween tween;
        // Kind 0 sends every index to case 0; otherwise the index cycles through the seven cases,
        // so i = 9 gives case 2.
        switch (kind == 0 ? 0 : i % 7) {
            case 0: tween = tweens.MoveLocal(t, {1, 2, 3}, 1.0f); break;
            case 1: tween = tweens.Move(t, {3, 2, 1}, 1.1f); break;
            case 2: tween = tweens.MoveLocalY(t, 4, 0.9f); break;
            case 3: tween = tweens.Rotate(t, {0, 90, 0}, 1.2f); break;
            case 4: tween = tweens.RotateLocal(t, {0, 720, 0}, 1.3f, RotateMode::FullTurn); break;
            case 5: tween = tweens.Scale(t, 2, 0.8f).SetEase(pulse); break;
            case 6: {
                // The callbacks keep this pointer, so dials needs at least count elements and must
                // not be resized while the tweens run.
                Dial* d = &dials[static_cast<size_t>(i)];
                tween = tweens.To([d] { return d->value; }, [d](float v) { d->value = v; }, 1.0f, 0.7f);
                break;
            }
        }
        // Endless loops keep the load constant: played once, even the longest tween, 1.3 s, would
        // be over after 78 frames.
        tween.SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo).OnComplete([] {});
    }
}

void BM_AdvanceRunningTweens(benchmark::State& state) {
    World world;
    auto& tweens = world.Module<TweenManager>();
    int count = static_cast<int>(state.range(0));
    tweens.SetCapacity(count, 16);
    std::vector<Dial> dials(static_cast<size_t>(count));
    MakeTweens(tweens, count, static_cast<int>(state.range(1)), dials);
    world.Tick(kFrame);
    world.Tick(kFrame);
    long long before = g_allocations.load();
    long long frames = 0;
    for (auto _ : state) {
        world.Tick(kFrame);
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
    state.counters["tweens"] = static_cast<double>(tweens.tweenCount());
}
// Each Args pair is the tween count, then the kind passed to MakeTweens; equal counts make the two
// rows comparable.
BENCHMARK(BM_AdvanceRunningTweens)
    ->ArgNames({"tweens", "mixed"})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMicrosecond);

// Each frame: 200 tweens and 20 three-step sequences made with callbacks, then half of them
// killed by target before they finish. Pools, indices and small callbacks are reused.
void BM_MakeAndKillEachFrame(benchmark::State& state) {
    World world;
    auto& tweens = world.Module<TweenManager>();
    tweens.SetCapacity(1000, 100);
    std::vector<Transform*> targets;
    for (int i = 0; i < 200; ++i) targets.push_back(GameObject::Create("t")->transform());
    int ended = 0;
    auto frame = [&] {
        // Delay plus duration is 0.06 s, about 3.6 frames, so tweens from several frames overlap
        // on the targets that are not killed.
        for (Transform* t : targets) tweens.MoveLocalX(t, 1, 0.05f).SetDelay(0.01f).OnKill([&ended] { ++ended; });
        for (int i = 0; i < 20; ++i) {
            Transform* t = targets[static_cast<size_t>(i)];
            tweens.CreateSequence()
                .SetId(t)
                .Append(tweens.Scale(t, 2, 0.02f))
                .Join(tweens.RotateLocal(t, {0, 0, 30}, 0.02f))
                .AppendCallback([&ended] { ++ended; });
        }
        // Takes the even indices, 0 to 198, so 100 of the 200 targets. Killing before the tick
        // means this frame's tweens on them end without being advanced.
        for (size_t i = 0; i < targets.size(); i += 2) tweens.Kill(targets[i]);
        world.Tick(kFrame);
    };
    // Ten frames outlast the 3.6-frame tween life, so the number of overlapping tweens has
    // levelled off before counting starts.
    for (int i = 0; i < 10; ++i) frame();
    long long before = g_allocations.load();
    long long frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    benchmark::DoNotOptimize(ended);
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_MakeAndKillEachFrame)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
