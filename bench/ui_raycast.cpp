// Pointer raycasts through a UI of 500 elements, a whole tap through the event system, and the
// per-frame draw list, unchanged and after a change; heap allocations are counted (global operator
// new is replaced here).
#include <benchmark/benchmark.h>


#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/World.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRegistry.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIObject.h"
#include "engine/ui/UIRaycast.h"

#include "bench/support/CountingAllocator.h"

using namespace engine;

namespace {

Image* Box(Transform* parent, float x, float y, float w, float h) {
    RectTransform* rt = ui::CreateUIObject("Box", parent);
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta({w, h});
    rt->SetAnchoredPosition({x, y});
    return rt->gameObject()->AddComponent<Image>();
}

// A full-screen background, then 20 panels of up to 24 icons each laid out in a grid with gaps: 500
// elements. The panels take no pointers, so a point in a gap between icons is checked against every
// element before it reaches the background.
struct Ui {
    World world;
    Canvas* canvas = nullptr;
    Image* background = nullptr;
    Vector2 gap{0, 0};
    Vector2 lastIcon{0, 0};

    Ui() {
        Screen::Of(world).SetSize(1080, 1920);
        RectTransform* root = ui::CreateUIObject("Canvas");
        root->gameObject()->AddComponent<CanvasScaler>();
        canvas = root->gameObject()->AddComponent<Canvas>();
        background = Box(root, 0, 0, 1080, 1920);
        int elements = 1;
        for (int p = 0; p < 20; ++p) {
            float px = static_cast<float>(p % 4) * 270, py = static_cast<float>(p / 4) * 384;
            Image* panel = Box(root, px, py, 270, 384);
            panel->raycastTarget = false;
            ++elements;
            for (int i = 0; i < 24 && elements < 500; ++i) {
                float ix = static_cast<float>(i % 5) * 54 + 2, iy = static_cast<float>(i / 5) * 76 + 2;
                Image* icon = Box(panel->transform(), ix, iy, 50, 72);
                icon->gameObject()->AddComponent<Button>();
                ++elements;
            }
        }
        if (elements != 500) std::abort();
        gap = {810 + 54, 1536 + 76};  // between icons of the last (top-most) panel
        lastIcon = {810 + 2 * 54 + 10, 1536 + 4 * 76 + 10};
        world.Tick(1.0f / 60);
    }
};

void BM_RaycastThroughEverything(benchmark::State& state) {
    Ui u;
    ui::CanvasRegistry& registry = ui::CanvasRegistry::Of(u.world);
    registry.Refresh();
    if (ui::Raycast(registry.drawOrder(), u.gap) != u.background) std::abort();
    long long before = g_allocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(ui::Raycast(registry.drawOrder(), u.gap));
    state.counters["allocs/op"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RaycastThroughEverything)->Unit(benchmark::kMicrosecond);

void BM_RaycastTopIcon(benchmark::State& state) {
    Ui u;
    ui::CanvasRegistry& registry = ui::CanvasRegistry::Of(u.world);
    registry.Refresh();
    for (auto _ : state) benchmark::DoNotOptimize(ui::Raycast(registry.drawOrder(), u.lastIcon));
}
BENCHMARK(BM_RaycastTopIcon)->Unit(benchmark::kMicrosecond);

// A tap on the deepest point (every element checked on down and on up), through the queue, the
// handler lookup and the button's listeners, one frame per tap.
void BM_TapThroughEventSystem(benchmark::State& state) {
    Ui u;
    EventSystem& events = EventSystem::Of(u.world);
    u.background->gameObject()->AddComponent<Button>();
    for (int i = 0; i < 3; ++i) {
        events.InjectPointerDown(0, u.gap);
        events.InjectPointerUp(0, u.gap);
        u.world.Tick(1.0f / 60);
    }
    long long before = g_allocations.load();
    for (auto _ : state) {
        events.InjectPointerDown(0, u.gap);
        events.InjectPointerUp(0, u.gap);
        u.world.Tick(1.0f / 60);
    }
    state.counters["allocs/op"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TapThroughEventSystem)->Unit(benchmark::kMicrosecond);

void BM_DrawList(benchmark::State& state) {
    Ui u;
    ui::CanvasRegistry& registry = ui::CanvasRegistry::Of(u.world);
    RenderFrame frame;
    registry.Contribute(frame);
    long long before = g_allocations.load();
    for (auto _ : state) {
        registry.Contribute(frame);
        benchmark::DoNotOptimize(registry.drawList().data());
    }
    state.counters["elements"] = static_cast<double>(registry.drawList().size());
    state.counters["allocs/op"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DrawList)->Unit(benchmark::kMicrosecond);

// A frame where one element's colour changed: its canvas' part is built again.
void BM_DrawListAfterAChange(benchmark::State& state) {
    Ui u;
    ui::CanvasRegistry& registry = ui::CanvasRegistry::Of(u.world);
    RenderFrame frame;
    registry.Contribute(frame);
    registry.Contribute(frame);
    long long before = g_allocations.load();
    for (auto _ : state) {
        u.background->color.a = u.background->color.a == 1 ? 0.5f : 1;
        registry.Contribute(frame);
        benchmark::DoNotOptimize(registry.drawList().data());
    }
    if (registry.canvasesRebuilt() != 1) std::abort();
    state.counters["allocs/op"] =
        benchmark::Counter(static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DrawListAfterAChange)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
