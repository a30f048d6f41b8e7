// One level reload of the shipped main scene with a level of 300 objects: from the
// request to the level-loaded event the previous content is removed, pools give back, memory is
// cleaned, the game scene is unloaded and loaded again, the level is spawned (and its track
// built) and announced. Frames are ticked back to back, so the figure is the wall time those
// frames cost. The reloads after the first wait for the cover to fade in (0.3 s, about 18 frames),
// as every reload in the game does.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "bench/support/BenchDataFolder.h"
#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/Screen.h"
#include "game/flow/levels/LevelData.h"
#include "game/flow/levels/LevelSystem.h"
#include "game/framework/EventManager.h"
#include "game/framework/events/LevelEvents.h"
#include "game/gameplay/level/LevelLoader.h"

using namespace Pellora::Systems::Levels;

namespace {

struct LoadedCounter {
    int count = 0;
    void OnLoaded(const Events::LevelLoadedEvent&) { ++count; }
};

nlohmann::json LevelOf(int objects) {
    nlohmann::json children = nlohmann::json::array();
    children.push_back({{"name", "Platform"},
                        {"components",
                         {{{"type", "engine.Spline"}, {"fields", {{"points", {{0, 0, 0}, {0, 0, 60}, {0, 0, 120}}}}}},
                          {{"type", "engine.SplineMesh"}, {"fields", {{"width", 5}}}},
                          {{"type", "engine.MeshRenderer"}}}}});
    for (int i = 1; i < objects; ++i)
        children.push_back({{"name", "Piece" + std::to_string(i)},
                            {"transform", {{"position", {(i % 5) - 2, 0.5, i * 0.4}}}},
                            {"components", {{{"type", "engine.MeshRenderer"}, {"fields", {{"mesh", "Cube"}}}}}}});
    return {{"name", "BenchLevel"}, {"children", children}};
}

void BM_LevelReload(benchmark::State& state) {
    engine::Log::SetStderr(false);
    BenchDataFolder data;
    {
        engine::World world;
        engine::Screen::Of(world).SetSize(1080, 1920);
        engine::SceneLoader& loader = engine::SceneLoader::Of(world);
        world.SetActiveScene(loader.LoadScene("scenes/Main.json"));
        auto* levels = Pellora::Orvo::FindSystem<LevelSystem>();
        auto level = std::make_shared<LevelData>();
        level->id = "bench";
        level->levelTemplate =
            engine::Content::Of(world).AddTemplate("bench/Level.json", LevelOf(static_cast<int>(state.range(0))));
        levels->allLeves->Levels[1] = level;
        levels->SetLevelIndex(1);

        LoadedCounter loaded;
        Pellora::EventManager::RegisterHandler(Pellora::Handler(&loaded, &LoadedCounter::OnLoaded));
        for (int i = 0; i < 240 && loaded.count == 0; ++i) world.Tick(1.0f / 60);
        if (loaded.count == 0) state.SkipWithError("the first level never loaded");

        long long frames = 0;
        for (auto _ : state) {
            int before = loaded.count;
            levels->ConfigureAndLoadLevel();
            for (int i = 0; i < 60 && loaded.count == before; ++i) {
                world.Tick(1.0f / 60);
                ++frames;
            }
            if (loaded.count == before) state.SkipWithError("a reload never announced its level");
        }
        auto* loaderInScene = world.FindObjectOfType<Pellora::GamePlay::LevelLoader>();
        size_t spawned = loaderInScene && loaderInScene->LoadedLevel() ? loaderInScene->LoadedLevel()->children().size() : 0;
        if (spawned != static_cast<size_t>(state.range(0))) state.SkipWithError("the level did not spawn its objects");
        state.counters["objects"] = benchmark::Counter(static_cast<double>(spawned));
        state.counters["frames/reload"] = benchmark::Counter(static_cast<double>(frames) / state.iterations());
        Pellora::EventManager::UnregisterHandler(Pellora::Handler(&loaded, &LoadedCounter::OnLoaded));
        world.Quit();
    }
}
BENCHMARK(BM_LevelReload)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
