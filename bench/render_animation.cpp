// A steady frame of animated characters and particle bursts: their per-frame cost, and heap
// allocations per frame once running (global operator new is replaced in this program).
#include <benchmark/benchmark.h>


#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"

#include "bench/support/CountingAllocator.h"

using namespace engine;

namespace {

// Times a world tick with many animated models and fifty particle effects running, and averages
// the heap allocations over the measured frames. The models share one controller of two states:
// the Hit trigger takes Run to Hop, and Hop returns without a condition, so a later Hit can start
// it again. The benchmark builds the scene, runs it until it is warm, then disturbs one model and
// one effect per frame in turn.
std::shared_ptr<AnimatorController> RunnerController() {
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {{"Hit", AnimatorParameterType::Trigger, false}};
    ProceduralMotion bob{MotionKind::Bob, "Body", {0, 1, 0}, 0.1f, 2, 0};
    ProceduralMotion left{MotionKind::Swing, "Body/Left", {1, 0, 0}, 30, 1, 0};
    ProceduralMotion right{MotionKind::Swing, "Body/Right", {1, 0, 0}, 30, 1, 180};
    ProceduralMotion hop{MotionKind::Shift, "Body", {0, 1, 0}, 0.3f, 10, 0};
    // Both states hold the same limb swings, so only the motion of Body differs between them.
    c->states = {{"Run", {bob, left, right}}, {"Hop", {hop, left, right}}};
    AnimatorTransition toHop{"Run", "Hop", {{"Hit", true}}, 0, 0.1f};
    AnimatorTransition back{"Hop", "Run", {}, 0.3f, 0.1f};
    c->transitions = {toHop, back};
    return c;
}

void BM_AnimatorsAndParticlesSteadyFrame(benchmark::State& state) {
    World world;
    GameObject::Create("Main Camera")->AddComponent<Camera>();
    auto controller = RunnerController();
    std::vector<Animator*> animators;
    for (int64_t i = 0; i < state.range(0); ++i) {
        GameObject* model = GameObject::Create("Model");
        // These names and their nesting must match the motion paths in the controller, such as
        // "Body/Left" seen from the model.
        GameObject* body = GameObject::Create("Body");
        body->transform()->SetParent(model->transform(), false);
        for (const char* limb : {"Left", "Right"}) GameObject::Create(limb)->transform()->SetParent(body->transform(), false);
        auto* a = model->AddComponent<Animator>();
        a->controller = controller;
        animators.push_back(a);
    }
    auto material = std::make_shared<Material>();
    std::vector<ParticleSystem*> effects;
    for (int i = 0; i < 50; ++i) {
        GameObject* fx = GameObject::Create("fx");
        fx->AddComponent<ParticleSystemRenderer>()->SetSharedMaterial(material);
        auto* ps = fx->AddComponent<ParticleSystem>();
        ps->burstCount = 30;
        // Half a second is 30 ticks. With 50 effects taking turns, each is replayed every 50
        // ticks, after its last burst has run out.
        ps->lifetime = 0.5f;
        effects.push_back(ps);
    }
    // Every path taken once before measuring: each character hops, each effect replays its burst.
    for (Animator* a : animators) a->SetTrigger("Hit");
    for (ParticleSystem* ps : effects) ps->Play();
    // 120 ticks are two seconds, four times the particle lifetime, so bursts have both started and
    // ended before the counter is read.
    for (int i = 0; i < 120; ++i) world.Tick(1.0f / 60);
    long long before = g_allocations.load(), frames = 0;
    for (auto _ : state) {
        // Something happens every frame: a hit on one character, a replay of one effect.
        animators[static_cast<size_t>(frames) % animators.size()]->SetTrigger("Hit");
        // The remainder walks the list in a circle: frame 0 replays effect 0, frame 49 effect 49,
        // and frame 50 effect 0 again.
        effects[static_cast<size_t>(frames) % effects.size()]->Play();
        world.Tick(1.0f / 60);
        ++frames;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
}
// The argument is the number of models and must be at least 1, since the loop takes a remainder by
// the size of that list.
BENCHMARK(BM_AnimatorsAndParticlesSteadyFrame)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
