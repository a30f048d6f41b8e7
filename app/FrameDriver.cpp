/*
 * Advances the game one frame at a time and decides when and why a run ends. RunFrame pumps the
 * host, ticks the world between the player's BeforeTick and AfterTick, then has the host draw its
 * extras and present; the first reason to stop is kept in end_. The caller owns the loop: it
 * supplies the delta, reports frame times through RecordFrameTime, and calls EndRun after the last
 * frame. The current game phase is a file-level variable set by event handlers, so one driver at a
 * time is assumed.
 */
#include "app/FrameDriver.h"

#include <csignal>
#include <cstdio>

#include "app/Autoplay.h"
#include "app/SceneFailure.h"
#include "engine/core/World.h"
#include "game/framework/EventManager.h"
#include "game/framework/events/GamePlayEvents.h"
#include "game/framework/events/GameStateEvents.h"

using namespace engine;

namespace pellora_app {
namespace {
constexpr int kDefaultFrameRate = 60;

// volatile sig_atomic_t is the type a signal handler may portably write. The handler just stores
// the number, and RunFrame notices it before the next frame, so the normal shutdown path still
// runs.
volatile std::sig_atomic_t g_quitSignal = 0;
extern "C" void OnQuitSignal(int signal) { g_quitSignal = signal; }

// The values are indices into phaseStats_; their order must match the three entries there and the
// labels in PrintStats.
enum class Phase { Menu, Running, Finish };
Phase g_phase = Phase::Menu;
void OnReady(const Pellora::Systems::GameStates::Events::GameReadyEvent&) { g_phase = Phase::Menu; }
void OnPlaying(const Pellora::Systems::GameStates::Events::GamePlayingEvent&) { g_phase = Phase::Running; }
void OnReachedEnd(const Pellora::GamePlay::Events::ReachedLevelEndEvent&) { g_phase = Phase::Finish; }

void PrintLine(const char* what, const FrameStats& stats) {
    if (stats.count() == 0) return;
    std::printf("pellora: %s (%zu frames): frame time median %.2f ms, 99th percentile %.2f ms; draw calls per "
                "frame %.1f (max %d)\n",
                what, stats.count(), stats.MedianFrameTime(), stats.FrameTimePercentile(99), stats.MeanDrawCalls(),
                stats.maxDrawCalls());
}
}  // namespace

void InstallQuitSignals() {
    std::signal(SIGTERM, OnQuitSignal);
    std::signal(SIGINT, OnQuitSignal);
#ifdef SIGHUP
    // Guarded because not every platform defines SIGHUP.
    std::signal(SIGHUP, OnQuitSignal);
#endif
}

bool QuitSignalled() { return g_quitSignal != 0; }

FrameDriver::FrameDriver(World& world, const Options& options, FrameHost& host)
    : world_(world), options_(options), host_(host), phaseStats_(new FrameStats[3]{FrameStats(1 << 14), FrameStats(1 << 14), FrameStats(1 << 14)}) {
    // The variable keeps its value between drivers, so each one starts again in the menu phase.
    g_phase = Phase::Menu;
    using Pellora::EventManager;
    using Pellora::Handler;
    EventManager::RegisterHandler(Handler<Pellora::Systems::GameStates::Events::GameReadyEvent>(&OnReady));
    EventManager::RegisterHandler(Handler<Pellora::Systems::GameStates::Events::GamePlayingEvent>(&OnPlaying));
    EventManager::RegisterHandler(Handler<Pellora::GamePlay::Events::ReachedLevelEndEvent>(&OnReachedEnd));
}

FrameDriver::~FrameDriver() {
    using Pellora::EventManager;
    using Pellora::Handler;
    EventManager::UnregisterHandler(Handler<Pellora::Systems::GameStates::Events::GameReadyEvent>(&OnReady));
    EventManager::UnregisterHandler(Handler<Pellora::Systems::GameStates::Events::GamePlayingEvent>(&OnPlaying));
    EventManager::UnregisterHandler(Handler<Pellora::GamePlay::Events::ReachedLevelEndEvent>(&OnReachedEnd));
}

// A rate from the command line wins, then the rate the game has set; zero or a negative value
// there means 60.
int FrameDriver::targetFrameRate() const {
    if (options_.fpsGiven) return options_.fps;
    int rate = world_.time().targetFrameRate;
    return rate > 0 ? rate : kDefaultFrameRate;
}

bool FrameDriver::FixedStep() const { return options_.player && options_.player->FixedStep(); }

// With a player the step is 1/60 whatever fps says; otherwise fps is a divisor and must not be 0.
float FrameDriver::FixedDelta() const {
    if (options_.player) return 1.0f / 60;
    return 1.0f / static_cast<float>(options_.fps);
}

bool FrameDriver::RunFrame(float delta) {
    // Once an end has been recorded, further calls do nothing and the first reason stands.
    if (end_ != RunEnd::Running) return false;
    if (QuitSignalled() || !host_.Pump(world_)) {
        end_ = RunEnd::Closed;
        return false;
    }
    Autoplay* player = options_.player;
    // Input has to be in place before the tick that is meant to see it.
    if (player) player->BeforeTick();
    world_.Tick(delta);
    ++frames_;
    // The game sets its own frame rate as it starts; the command line's stays in force.
    if (options_.fpsGiven) world_.time().targetFrameRate = options_.fps;
    // This and the checks below return before AfterDraw and Present, so the frame is counted in
    // frames_ but neither captured nor shown.
    if (world_.isQuitting()) {
        end_ = RunEnd::Quit;
        return false;
    }
    if (SceneLoadFailed(world_)) {
        end_ = RunEnd::SceneFailed;
        return false;
    }
    if (player) {
        player->AfterTick();
        if (player->Finished()) {
            end_ = RunEnd::PlayerDone;
            return false;
        }
    }
    // A negative frames means no limit; with 300, the 300th tick is the last frame and is still
    // drawn and presented.
    bool lastFrame = options_.frames >= 0 && frames_ >= options_.frames;
    host_.AfterDraw(world_, lastFrame);
    host_.Present();
    if (lastFrame) {
        end_ = RunEnd::FramesDone;
        return false;
    }
    return true;
}

void FrameDriver::RecordFrameTime(double milliseconds) {
    int calls = host_.DrawCalls();
    stats_.Record(milliseconds, calls);
    // The frame is filed under the phase in force when it ended, so the frame in which an event
    // arrives already counts for the new phase.
    phaseStats_[static_cast<int>(g_phase)].Record(milliseconds, calls);
}

void FrameDriver::PrintStats() const {
    if (stats_.count() == 0) return;
    std::printf("pellora: frame time median %.2f ms, 99th percentile %.2f ms; draw calls per frame %.1f (max %d)\n",
                stats_.MedianFrameTime(), stats_.FrameTimePercentile(99), stats_.MeanDrawCalls(), stats_.maxDrawCalls());
    PrintLine("menu", phaseStats_[0]);
    PrintLine("running level", phaseStats_[1]);
    PrintLine("finish", phaseStats_[2]);
}

void FrameDriver::EndRun() {
    // Makes a second call harmless: the pause message and Quit go out once at most.
    if (ended_) return;
    ended_ = true;
    // Still Running here means the caller left its loop without RunFrame having found a reason.
    if (end_ == RunEnd::Running) end_ = RunEnd::Quit;
    if (world_.isQuitting()) return;
    // A scene that failed to load leaves a game that cannot be trusted to save.
    if (end_ != RunEnd::SceneFailed && !host_.Paused()) world_.SendApplicationPause(true);
    world_.Quit();
}

}  // namespace pellora_app
