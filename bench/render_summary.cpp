// The render stage over 5,000 mesh renderers with the null backend: gathering the frame (cameras,
// instanced batches by mesh, each instance with its material, the summary), and heap allocations in a steady frame
// (global operator new is replaced in this program).
#include <benchmark/benchmark.h>


#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"

#include "bench/support/CountingAllocator.h"

using namespace engine;

namespace {

// A level's worth of renderers: six shapes times eight materials, spread over the track.
std::vector<MeshRenderer*> Populate(int count) {
    GameObject::Create("Main Camera")->AddComponent<Camera>()->gameObject()->SetTag("MainCamera");
    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < 8; ++i) materials.push_back(std::make_shared<Material>());
    std::vector<MeshRenderer*> renderers;
    for (int i = 0; i < count; ++i) {
        GameObject* go = GameObject::Create("piece");
        go->transform()->SetPosition({static_cast<float>(i % 7) - 3, static_cast<float>(i % 11), static_cast<float>(i)});
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetMesh(Mesh::Primitive(static_cast<PrimitiveType>(i % 6)));
        r->SetSharedMaterial(materials[static_cast<size_t>(i / 6) % materials.size()]);
        renderers.push_back(r);
    }
    return renderers;
}

void Report(benchmark::State& state, World& world, long long allocations, long long frames) {
    const FrameSummary& s = RenderModule::Of(world).summary();
    state.counters["renderers_drawn"] = s.renderersDrawn;
    state.counters["draw_calls"] = s.drawCalls();
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}

void BM_RenderStageStaticRenderers(benchmark::State& state) {
    World world;
    Populate(static_cast<int>(state.range(0)));
    RenderModule& render = RenderModule::Of(world);
    world.Tick(1.0f / 60);
    long long before = g_allocations.load(), frames = 0;
    for (auto _ : state) {
        render.Render(world);
        ++frames;
    }
    Report(state, world, g_allocations.load() - before, frames);
}
BENCHMARK(BM_RenderStageStaticRenderers)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Every renderer moved since the last frame: the stage also recomputes each world matrix.
void BM_RenderStageMovingRenderers(benchmark::State& state) {
    World world;
    std::vector<MeshRenderer*> renderers = Populate(static_cast<int>(state.range(0)));
    RenderModule& render = RenderModule::Of(world);
    world.Tick(1.0f / 60);
    long long allocations = 0, frames = 0;
    float y = 0;
    for (auto _ : state) {
        state.PauseTiming();
        y += 0.01f;
        for (MeshRenderer* r : renderers) r->transform()->SetLocalPosition({0, y, 0});
        long long before = g_allocations.load();
        state.ResumeTiming();
        render.Render(world);
        allocations += g_allocations.load() - before;
        ++frames;
    }
    Report(state, world, allocations, frames);
}
BENCHMARK(BM_RenderStageMovingRenderers)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
