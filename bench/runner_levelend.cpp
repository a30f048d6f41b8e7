// The runner's finish from the shipped content: the whole level-end sequence (trigger event to
// the win) simulated headless against real time, and the heap allocations of a steady frame of
// the gameplay camera and presentation (global operator new is replaced in this program).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <nlohmann/json.hpp>

#include "bench/support/BenchDataFolder.h"
#include "bench/support/CountingAllocator.h"
#include "engine/content/Content.h"
#include "engine/content/Template.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/Camera.h"
#include "engine/rig/CameraBrain.h"
#include "game/flow/states/GameStateSystem.h"
#include "game/flow/states/GameStates.h"
#include "game/framework/EventManager.h"
#include "game/framework/Orvo.h"
#include "game/framework/SaveSystem.h"
#include "game/framework/events/GamePlayEvents.h"
#include "game/framework/events/LevelEvents.h"

namespace {

using namespace Pellora;
using namespace Pellora::Systems::GameStates;

const char* kFinish = R"({"name": "Finish", "children": [
  {"name": "Player", "tag": "Player", "children": [{"name": "HairStack"}]},
  {"template": "prefabs/presentation/PlayerCamera.json",
   "overrides": {"components": {"engine.VirtualCamera": {"follow": {"ref": "Player"}}}}},
  {"template": "prefabs/presentation/LevelEndCameras.json"},
  {"template": "prefabs/presentation/Presentation.json"},
  {"template": "prefabs/levelend/LevelEnd.json", "overrides": {"transform": {"position": [0, 0, 60]}}}]})";

// One run's finish: the state service in play, the main camera with its brain, the shipped
// level end, cameras and presentation.
struct Finish {
    engine::World world;
    GameStateSystem* states = nullptr;
    engine::GameObject* player = nullptr;

    Finish() {
        engine::Log::SetFilter(engine::LogType::Error);
        world.BeginBuild();
        engine::GameObject* go = world.CreateGameObject("GameStateSystem");
        states = go->AddComponent<GameStateSystem>();
        states->gameStates = {std::make_shared<GameInitialState>(), std::make_shared<GameReadyState>(),
                              std::make_shared<GamePlayingState>(), std::make_shared<GamePausedState>(),
                              std::make_shared<GameWonState>(),     std::make_shared<GameFailedState>()};
        world.EndBuild({go});
        engine::GameObject* camera = world.CreateGameObject("Main Camera");
        camera->SetTag("MAINCamera");
        camera->AddComponent<engine::Camera>();
        camera->AddComponent<engine::CameraBrain>();
        auto& content = engine::Content::Of(world);
        auto finish = content.AddTemplate("code/Finish.json", nlohmann::json::parse(kFinish));
        engine::GameObject* root = finish->Instantiate();
        player = root->transform()->Find("Player")->gameObject();
        EventManager::Send(Systems::Levels::Events::LevelLoadedEvent::Create(nullptr, {}));
        states->StartGame();
        world.Tick(1.0f / 60);
    }
};

// Simulated seconds of the sequence per wall second: the speed-up over real time.
void BM_LevelEndSequence(benchmark::State& state) {
    BenchDataFolder data;
    double simulated = 0, wall = 0;
    long long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto finish = std::make_unique<Finish>();
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        EventManager::Send(GamePlay::Events::ReachedLevelEndEvent::Create(8, 80));
        int n = 0;
        while (!finish->states->IsGameWon() && n < 60 * 30) {
            finish->world.Tick(1.0f / 60);
            ++n;
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += n / 60.0;
        frames += n;
        if (!finish->states->IsGameWon()) state.SkipWithError("the finish did not reach the win");
        state.PauseTiming();
        finish.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["x_realtime"] = wall > 0 ? simulated / wall : 0;
}
BENCHMARK(BM_LevelEndSequence)->Unit(benchmark::kMillisecond);

// A running frame: the player moves, the player camera follows with its damping, the level-end
// objects wait. The only allocations are the save service's periodic save, once per 90 s of game
// time (5400 frames), which runs long benchmark runs reach.
void BM_SteadyPresentationFrame(benchmark::State& state) {
    BenchDataFolder data;
    Finish finish;
    for (int i = 0; i < 10; ++i) finish.world.Tick(1.0f / 60);
    long long before = g_allocations.load();
    long long frames = 0;
    float z = 0;
    for (auto _ : state) {
        z += 0.1f;
        finish.player->transform()->SetPosition({0, 0, std::fmod(z, 50.0f)});
        finish.world.Tick(1.0f / 60);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames > 0 ? frames : 1);
}
BENCHMARK(BM_SteadyPresentationFrame);

}  // namespace

BENCHMARK_MAIN();
