#include "app/Autoplay.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "engine/core/World.h"
#include "game/autoplay/PointerRecording.h"
#include "game/autoplay/SteeringBot.h"
#include "game/flow/levels/LevelSystem.h"
#include "game/framework/EventManager.h"
#include "game/framework/Orvo.h"
#include "game/framework/events/GamePlayEvents.h"
#include "game/framework/events/GameStateEvents.h"

namespace pellora_app {

using Pellora::EventManager;
using Pellora::Handler;
using Pellora::GamePlay::Events::ReachedLevelEndEvent;
using Pellora::Systems::GameStates::Events::GameFailedEvent;
using Pellora::Systems::GameStates::Events::GameWonEvent;
using Pellora::Systems::Levels::LevelSystem;

namespace {
// How long the result window stays before the button is pressed, and how long a level may take.
constexpr int kFramesBeforeNext = 60;
constexpr int kFramesPerLevelLimit = 60 * 180;

enum class Outcome { None, Won, Failed };
// The bus delivers to plain functions; one session runs at a time.
Outcome g_outcome = Outcome::None;
int g_pieces = 0, g_score = 0;
void OnWon(const GameWonEvent&) { g_outcome = Outcome::Won; }
void OnFailed(const GameFailedEvent&) {
    g_outcome = Outcome::Failed;
    g_pieces = 0;
    g_score = 0;
}
void OnReachedEnd(const ReachedLevelEndEvent& e) {
    g_pieces = e.HairStackCount;
    g_score = e.LevelScore;
}
// The resident set size in KiB, or -1 where /proc cannot tell.
long ResidentKiB() {
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    int read = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}
double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

struct Autoplay::State {
    engine::World& world;
    Settings settings;
    Pellora::Autoplay::PointerRecorder recorder;
    std::unique_ptr<Pellora::Autoplay::SteeringBot> bot;
    std::unique_ptr<Pellora::Autoplay::PointerReplayer> replayer;
    int outcomes = 0, wins = 0, failures = 0;
    int levelFrames = 0, waitFrames = -1, levelNumber = 0;
    double levelStartMs = NowMs(), startMs = NowMs();
    long long totalFrames = 0;

    State(engine::World& w, const Settings& s) : world(w), settings(s), recorder(w, !s.recordFile.empty()) {}
    int CurrentLevel() const {
        auto* levels = Pellora::Orvo::GetSystem<LevelSystem>();
        return levels ? levels->CurrentLevelNumber() : 0;
    }
};

std::unique_ptr<Autoplay> Autoplay::Create(engine::World& world, const Settings& settings) {
    auto state = std::make_unique<State>(world, settings);
    if (!settings.replayFile.empty()) {
        Pellora::Autoplay::PointerRecording recording;
        if (!recording.Load(settings.replayFile)) {
            std::fprintf(stderr, "pellora: the recording '%s' cannot be read\n", settings.replayFile.c_str());
            return nullptr;
        }
        state->replayer = std::make_unique<Pellora::Autoplay::PointerReplayer>(world, std::move(recording));
    } else if (settings.bot) {
        state->bot = std::make_unique<Pellora::Autoplay::SteeringBot>(world, state->recorder);
    }
    g_outcome = Outcome::None;
    EventManager::RegisterHandler(Handler<GameWonEvent>(&OnWon));
    EventManager::RegisterHandler(Handler<GameFailedEvent>(&OnFailed));
    EventManager::RegisterHandler(Handler<ReachedLevelEndEvent>(&OnReachedEnd));
    return std::unique_ptr<Autoplay>(new Autoplay(std::move(state)));
}

Autoplay::Autoplay(std::unique_ptr<State> state) : state_(std::move(state)) {}

Autoplay::~Autoplay() {
    EventManager::UnregisterHandler(Handler<GameWonEvent>(&OnWon));
    EventManager::UnregisterHandler(Handler<GameFailedEvent>(&OnFailed));
    EventManager::UnregisterHandler(Handler<ReachedLevelEndEvent>(&OnReachedEnd));
}

void Autoplay::BeforeTick() {
    State& s = *state_;
    if (s.replayer) s.replayer->BeforeTick();
    else if (s.bot && s.waitFrames < 0) s.bot->Step();
}

void Autoplay::AfterTick() {
    State& s = *state_;
    ++s.totalFrames;
    if (s.waitFrames >= 0) {
        // The result window is up: press Next (the level already advanced) or Retry.
        if (--s.waitFrames < 0) {
            if (auto* levels = Pellora::Orvo::GetSystem<LevelSystem>()) levels->ConfigureAndLoadLevel();
            s.levelFrames = 0;
            s.levelStartMs = NowMs();
        }
        return;
    }
    if (s.levelFrames == 0) s.levelNumber = s.CurrentLevel();
    ++s.levelFrames;
    Outcome o = g_outcome;
    bool timedOut = o == Outcome::None && s.levelFrames >= kFramesPerLevelLimit;
    if (o == Outcome::None && !timedOut) return;
    g_outcome = Outcome::None;
    ++s.outcomes;
    const char* result = o == Outcome::Won ? "won" : (o == Outcome::Failed ? "failed" : "timeout");
    if (o == Outcome::Won) ++s.wins;
    else ++s.failures;
    if (s.settings.printLevels) {
        std::printf("level %d: %s, pieces %d, score %d, frames %d, wall %.1f ms", s.levelNumber, result,
                    o == Outcome::Won ? g_pieces : 0, o == Outcome::Won ? g_score : 0, s.levelFrames,
                    NowMs() - s.levelStartMs);
        if (s.settings.printMemory) std::printf(", rss %ld KiB", ResidentKiB());
        std::printf("\n");
    }
    std::fflush(stdout);
    g_pieces = g_score = 0;
    if (!Finished()) s.waitFrames = kFramesBeforeNext;
}

bool Autoplay::Finished() const {
    const State& s = *state_;
    if (s.replayer && s.replayer->IsFinished() && s.totalFrames > s.replayer->LastFrame() + kFramesPerLevelLimit)
        return true;
    return s.outcomes >= s.settings.levels;
}

int Autoplay::Finish() {
    State& s = *state_;
    double ms = NowMs() - s.startMs;
    double simulated = static_cast<double>(s.totalFrames) / 60.0 * 1000.0;
    std::printf("summary: %d levels, %d won, %d failed, %lld frames, wall %.1f ms (%.0fx real time)\n", s.outcomes,
                s.wins, s.failures, s.totalFrames, ms, ms > 0 ? simulated / ms : 0.0);
    if (!s.settings.recordFile.empty() && !s.recorder.Recording().Save(s.settings.recordFile)) return 1;
    return 0;
}

}  // namespace pellora_app
