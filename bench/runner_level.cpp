// A whole runner level from the shipped content, played headless by the steering bot from its
// first touch to the win, against real time; and the heap allocations of the running frames of
// that level (global operator new is replaced in this program), with the frames that send a
// gameplay event counted apart. Payloads come from their pools, and the level's load made the
// copies its pickups and its finish spawn, so every running frame should allocate nothing.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/BenchDataFolder.h"
#include "bench/support/CountingAllocator.h"
#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/FrameProfile.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Screen.h"
#include "game/autoplay/PointerRecording.h"
#include "game/autoplay/SteeringBot.h"
#include "game/flow/levels/LevelSystem.h"
#include "game/flow/states/GameStateSystem.h"
#include "game/framework/EventManager.h"
#include "game/framework/Orvo.h"
#include "game/framework/SaveSystem.h"
#include "game/framework/events/GamePlayEvents.h"
#include "game/framework/events/InputEvents.h"
#include "game/framework/events/PassedHorizontalObstacleEvent.h"
#include "game/framework/events/ScoreEvents.h"
#include "game/framework/events/VibrationEvents.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/input/InputSystem.h"
#include "game/ui/windows/LoadingWindow.h"

namespace {

using namespace Pellora;
namespace GP = Pellora::GamePlay::Events;

constexpr float kStep = 1.0f / 60;
constexpr int kLevelFrameLimit = 60 * 180;

// Events a running level sends.
int g_events = 0;
template <class E>
void Count(const E&) {
    ++g_events;
}
template <class E>
void Watch(bool on) {
    if (on) EventManager::RegisterHandler(Handler<E>(&Count<E>));
    else EventManager::UnregisterHandler(Handler<E>(&Count<E>));
}
void WatchRunningEvents(bool on) {
    Watch<GP::CollectedHairEvent>(on);
    Watch<GP::CutHairEvent>(on);
    Watch<GP::ShaveHairEvent>(on);
    Watch<GP::HitVerticalObstacleEvent>(on);
    Watch<GP::HitHorizontalObstacleEvent>(on);
    Watch<GP::HairColorChangedEvent>(on);
    Watch<GP::MovePlayerVerticalEvent>(on);
    Watch<GP::NoHairLeftEvent>(on);
    Watch<GP::ReachedLevelEndEvent>(on);
    Watch<GamePlay::PassedHorizontalObstacleEvent>(on);
    Watch<Systems::Input::FirstInputEvent>(on);
    Watch<Systems::Scores::Events::ScoreAddedEvent>(on);
    Watch<Systems::Vibration::VibrationChangeEvent>(on);
}

// The app's start without a window: the main scene of the build list on a 1080 x 1920 screen,
// ticked at 60 Hz until the first level is loaded, its input open and the loading cover gone.
// Then the bot's first touch is the next frame.
struct LevelRun {
    BenchDataFolder data;
    engine::World world;
    Autoplay::PointerRecorder recorder{world, false};
    Autoplay::SteeringBot bot{world, recorder};
    bool ready = false;

    explicit LevelRun(bool gathersMeshes = true) {
        engine::Log::SetStderr(false);
        engine::RenderModule::Of(world).SetGathersMeshes(gathersMeshes);
        engine::Platform::Of(world).SetPrefs(std::make_unique<engine::PreferenceStore>(data.dir + "/prefs.json"));
        engine::Screen::Of(world).SetSize(1080, 1920);
        engine::SceneLoader& loader = engine::SceneLoader::Of(world);
        if (loader.BuildList().empty()) return;
        engine::Scene* main = loader.LoadScene(loader.BuildList().front());
        if (!main) return;
        world.SetActiveScene(main);
        for (int i = 0; i < 60 * 30 && !ready; ++i) {
            world.Tick(kStep);
            ready = InputOpen() && CoverGone() && world.FindObjectOfType<GamePlay::PlayerController>();
        }
        if (ready) bot.Prepare();
    }

    Systems::GameStates::GameStateSystem* states() {
        return Orvo::FindSystem<Systems::GameStates::GameStateSystem>();
    }
    bool InputOpen() {
        auto* input = Orvo::FindSystem<Systems::Input::InputSystem>();
        return input && input->IsEnabled();
    }
    bool CoverGone() {
        auto* cover = world.FindObjectOfType<Systems::Windows::LoadingWindow>(true);
        if (!cover) return false;
        auto* group = cover->CanvasGroup();
        return !cover->IsDisappearing() && !cover->IsVisible() && group && group->alpha == 0.0f;
    }
    bool Won() {
        auto* s = states();
        return s && s->IsGameWon();
    }
    bool Failed() {
        auto* s = states();
        return s && s->IsGameFailed();
    }
    // Out of line so that callgrind can count the level's frames alone:
    // valgrind --tool=callgrind --toggle-collect='*LevelRun::Frame*' build/h/runner_level --benchmark_filter=WholeLevel
    [[gnu::noinline]] void Frame() {
        bot.Step();
        world.Tick(kStep);
    }
};

// This thread's processor time: unlike the wall clock, it leaves out the time other programs on
// a busy machine take.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A level ready for the bot's first touch; null, with the benchmark marked skipped, when none opens.
// With state.range(0) zero the world is one nobody looks at, as the validator's and a headless
// tool's: its frames leave the meshes out of the render stage.
std::unique_ptr<LevelRun> OpenLevel(benchmark::State& state) {
    auto run = std::make_unique<LevelRun>(state.range(0) != 0);
    if (run->ready) return run;
    state.SkipWithError("the first level did not open for input");
    return nullptr;
}

// Simulated seconds per wall second (and per second of this thread's processor time), from the
// bot's first touch to the win; and the heap allocations of those frames (the start of the run
// and the finish up to the win included).
// meshes:1 is a window's frame short of the GPU; meshes:0 a world nobody looks at.
// PELLORA_TRACE_ALLOCATIONS=1 prints the call stack of every allocation in those frames.
void BM_WholeLevel(benchmark::State& state) {
    const bool trace = getenv("PELLORA_TRACE_ALLOCATIONS") != nullptr;
    double simulated = 0, wall = 0, cpu = 0;
    long long frames = 0, allocs = 0, levels = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto run = OpenLevel(state);
        if (!run) break;
        state.ResumeTiming();
        long long before = g_allocations.load();
        double cpuStart = ThreadSeconds();
        auto start = std::chrono::steady_clock::now();
        int n = 0;
        g_traceAllocations = trace;
        while (!run->Won() && !run->Failed() && n < kLevelFrameLimit) {
            run->Frame();
            ++n;
        }
        g_traceAllocations = false;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += ThreadSeconds() - cpuStart;
        allocs += g_allocations.load() - before;
        ++levels;
        simulated += n * static_cast<double>(kStep);
        frames += n;
        bool won = run->Won();
        state.PauseTiming();
        run.reset();
        state.ResumeTiming();
        if (!won) {
            state.SkipWithError("the bot did not win the first level");
            break;
        }
    }
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["sim_seconds"] = benchmark::Counter(simulated, benchmark::Counter::kAvgIterations);
    state.counters["x_real_time"] = wall > 0 ? simulated / wall : 0;
    state.counters["x_real_time_cpu"] = cpu > 0 ? simulated / cpu : 0;
    state.counters["us_per_frame"] = frames > 0 ? wall * 1e6 / static_cast<double>(frames) : 0;
    state.counters["allocs_per_level"] =
        levels > 0 ? static_cast<double>(allocs) / static_cast<double>(levels) : 0;
}
BENCHMARK(BM_WholeLevel)->ArgName("meshes")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same levels with the world's frame profile on: microseconds per frame of each stage of the
// tick, and of the bot's step. Reading the clock at each stage adds a little to every figure, so
// the sum runs somewhat above WholeLevel's frame.
void BM_FrameStages(benchmark::State& state) {
    engine::FrameProfile profile;
    int64_t botNs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto run = OpenLevel(state);
        if (!run) break;
        run->world.SetFrameProfile(&profile);
        state.ResumeTiming();
        int n = 0;
        while (!run->Won() && !run->Failed() && n < kLevelFrameLimit) {
            auto start = std::chrono::steady_clock::now();
            run->bot.Step();
            botNs +=
                std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
                    .count();
            run->world.Tick(kStep);
            ++n;
        }
        bool won = run->Won();
        state.PauseTiming();
        run->world.SetFrameProfile(nullptr);
        run.reset();
        state.ResumeTiming();
        if (!won) {
            state.SkipWithError("the bot did not win the first level");
            break;
        }
    }
    double frames = static_cast<double>(profile.frames);
    if (frames == 0) return;
    auto us = [&](int64_t ns) { return static_cast<double>(ns) / 1e3 / frames; };
    int64_t total = botNs;
    for (size_t i = 0; i < engine::FrameProfile::kStages; ++i) {
        auto stage = static_cast<engine::FrameStage>(i);
        state.counters[std::string("us_") + engine::FrameProfile::Name(stage)] = us(profile[stage]);
        total += profile[stage];
    }
    state.counters["us_bot"] = us(botNs);
    state.counters["us_frame"] = us(total);
}
BENCHMARK(BM_FrameStages)->ArgName("meshes")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The running frames of the first level: from the frame after the first touch, while the runner
// runs, until it reaches the finish. Each iteration plays one level; the counters are per frame
// unless named per level. "quiet" frames send no gameplay event; "event" frames send at least one
// (their payloads come from the pools). The finish frame (the runner reaches the end and the
// level-end set-up is spawned) is an event frame and is also shown on its own.
//
// PELLORA_TRACE_ALLOCATIONS=1 prints the call stack of every allocation in a running frame.
void BM_RunningFrame(benchmark::State& state) {
    const bool trace = getenv("PELLORA_TRACE_ALLOCATIONS") != nullptr;
    long long frames = 0, quietFrames = 0, quietAllocs = 0, quietAllocating = 0, eventFrames = 0, eventAllocs = 0;
    long long events = 0, steadyEventFrames = 0, steadyAllocs = 0, finishAllocs = 0, levels = 0;
    double wall = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<LevelRun>();
        WatchRunningEvents(true);
        auto* player = run->world.FindObjectOfType<GamePlay::PlayerController>();
        // The touch, and the frames until the runner runs.
        for (int i = 0; i < 120 && !(player && player->IsRunning()); ++i) run->Frame();
        if (!run->ready || !player || !player->IsRunning()) {
            state.SkipWithError("the runner did not start running");
            break;
        }
        // One more frame: the first running frame starts what a run keeps.
        run->Frame();
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        int n = 0;
        while (player->IsRunning() && n < kLevelFrameLimit) {
            long long allocs = g_allocations.load();
            g_events = 0;
            g_traceAllocations = trace;
            run->Frame();
            g_traceAllocations = false;
            allocs = g_allocations.load() - allocs;
            if (g_events == 0) {
                ++quietFrames;
                quietAllocs += allocs;
                quietAllocating += allocs > 0 ? 1 : 0;
            } else {
                ++eventFrames;
                eventAllocs += allocs;
                events += g_events;
                if (player->IsRunning()) {
                    ++steadyEventFrames;
                    steadyAllocs += allocs;
                } else {
                    finishAllocs += allocs;
                }
            }
            ++n;
        }
        ++levels;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        frames += n;
        state.PauseTiming();
        WatchRunningEvents(false);
        run.reset();
        state.ResumeTiming();
    }
    auto per = [](long long a, long long b) { return b > 0 ? static_cast<double>(a) / static_cast<double>(b) : 0.0; };
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["us_per_frame"] = frames > 0 ? wall * 1e6 / static_cast<double>(frames) : 0;
    state.counters["quiet_frames"] = benchmark::Counter(static_cast<double>(quietFrames), benchmark::Counter::kAvgIterations);
    state.counters["allocs_per_quiet_frame"] = per(quietAllocs, quietFrames);
    // Quiet frames that allocated at all.
    state.counters["quiet_frames_allocating"] =
        benchmark::Counter(static_cast<double>(quietAllocating), benchmark::Counter::kAvgIterations);
    state.counters["event_frames"] = benchmark::Counter(static_cast<double>(eventFrames), benchmark::Counter::kAvgIterations);
    state.counters["allocs_per_event_frame"] = per(eventAllocs, eventFrames);
    state.counters["events"] =
        benchmark::Counter(static_cast<double>(events), benchmark::Counter::kAvgIterations);
    state.counters["allocs_per_event_frame_before_finish"] = per(steadyAllocs, steadyEventFrames);
    state.counters["allocs_finish_frame"] = per(finishAllocs, levels);
    state.counters["allocs_per_level"] = per(quietAllocs + eventAllocs, levels);
}
BENCHMARK(BM_RunningFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
