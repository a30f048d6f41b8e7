// Instantiating a parsed template: a 50-object hierarchy (a root, 7 children with 6 children
// each), every object with one component holding a reference into the template and a few values.
// The target is 10 us per instance. Copies are destroyed 256 at a time, outside the timing, and
// the next ones reuse their memory, as copies made in the frame after others were destroyed do;
// allocs_per_object counts the heap allocations (global operator new is replaced in this
// program). Also: parsing the same template.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/Template.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include "bench/support/CountingAllocator.h"

using namespace engine;
using nlohmann::json;

namespace {
struct Piece : Component {
    ENGINE_OBJECT(Piece, Component, "bench.Piece")
public:
    int index = 0;
    float weight = 1;
    Color tint;
    Ref<Piece> next;
    Ref<GameObject> owner;
    void Describe(FieldVisitor& v) override {
        v("index", index);
        v("weight", weight);
        v("tint", tint);
        v("next", next);
        v("owner", owner);
    }
};
}  // namespace
ENGINE_REGISTER(Piece)

namespace {
json PieceNode(const std::string& name, int index, const std::string& next) {
    return {{"name", name},
            {"transform", {{"position", {index * 0.5, 0, 1}}, {"rotation", {0, index * 10, 0}}}},
            {"components",
             {{{"type", "bench.Piece"},
               {"fields",
                {{"index", index},
                 {"weight", 0.5},
                 {"tint", "#FF8800"},
                 {"next", {{"ref", next}}},
                 {"owner", {{"ref", ""}}}}}}}}};
}

json FiftyObjects() {
    json root = PieceNode("Root", 0, "C0");
    int index = 1;
    for (int c = 0; c < 7; ++c) {
        std::string cn = fmt::format("C{}", c);
        json child = PieceNode(cn, index++, fmt::format("C{}/G0", (c + 1) % 7));
        for (int g = 0; g < 6; ++g)
            child["children"].push_back(
                PieceNode(fmt::format("G{}", g), index++, fmt::format("{}/G{}", cn, (g + 1) % 6)));
        root["children"].push_back(child);
    }
    return root;
}

struct Quiet {
    Quiet() { Log::SetStderr(false); }
};

void BM_InstantiateFiftyObjectTemplate(benchmark::State& state) {
    Quiet q;
    World world;
    Content& content = Content::Of(world);
    std::shared_ptr<Template> t = content.AddTemplate("bench/Fifty.json", FiftyObjects());
    if (!t) {
        state.SkipWithError("template did not parse");
        return;
    }
    std::vector<GameObject*> made;
    made.reserve(256);
    long long allocations = 0;
    long long before = g_allocations;
    for (auto _ : state) {
        made.push_back(t->Instantiate());
        if (made.size() == 256) {
            state.PauseTiming();
            allocations += g_allocations - before;
            for (GameObject* g : made) world.DestroyImmediate(g);
            made.clear();
            before = g_allocations;
            state.ResumeTiming();
        }
    }
    allocations += g_allocations - before;
    for (GameObject* g : made) world.DestroyImmediate(g);
    state.counters["objects"] = 50;
    state.counters["allocs_per_object"] =
        static_cast<double>(allocations) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1) * 50);
    state.SetItemsProcessed(state.iterations() * 50);
}
BENCHMARK(BM_InstantiateFiftyObjectTemplate)->Unit(benchmark::kMicrosecond);

void BM_ParseFiftyObjectTemplate(benchmark::State& state) {
    Quiet q;
    World world;
    Content& content = Content::Of(world);
    json node = FiftyObjects();
    int i = 0;
    for (auto _ : state) {
        auto t = content.AddTemplate(fmt::format("bench/Parse{}.json", i++), node);
        benchmark::DoNotOptimize(t.get());
    }
}
BENCHMARK(BM_ParseFiftyObjectTemplate)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
