/*
 * Plays game sessions from a bot or a recording and tallies how each attempt ended. Event handlers
 * park what the game announces in file-level variables, and AfterTick reads them once per frame to
 * move a small state machine: Playing until an outcome or a timeout, then Result until the next
 * level loads and Playing resumes, or Last once enough outcomes are in. BeforeTick feeds input to
 * the coming tick, so the two calls must bracket each world tick. Finished is to be asked after
 * AfterTick, and Finish closes the run with the summary and the recording file.
 */
#include "app/Autoplay.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "game/autoplay/ButtonTap.h"
#include "game/autoplay/PointerRecording.h"
#include "game/autoplay/SteeringBot.h"
#include "game/flow/levels/ILevel.h"
#include "game/flow/levels/LevelSystem.h"
#include "game/framework/EventManager.h"
#include "game/framework/Orvo.h"
#include "game/framework/events/GamePlayEvents.h"
#include "game/framework/events/GameStateEvents.h"
#include "game/framework/events/LevelEvents.h"

namespace pellora_app {

using Pellora::EventManager;
using Pellora::Handler;
using Pellora::GamePlay::Events::ReachedLevelEndEvent;
using Pellora::Systems::Levels::Events::LevelLoadedEvent;
using Pellora::Systems::GameStates::Events::GameFailedEvent;
using Pellora::Systems::GameStates::Events::GameWonEvent;
using Pellora::Systems::Levels::LevelSystem;

namespace {
// How long the result window stays before its button is tapped, how long a tap waits for the next
// level before it is tried again, how long a level may take, and how long the last result stays.
constexpr int kFramesBeforeNext = 60;
// Counted from the previous press: a first press at result frame 60 is repeated at frame 150 if no
// level has loaded by then.
constexpr int kFramesBeforeTapAgain = 90;
constexpr int kResultFramesLimit = 60 * 20;
// 10800 frames, which is three minutes at 60 frames a second; an attempt that reaches it without
// an outcome is a timeout.
constexpr int kFramesPerLevelLimit = 60 * 180;
constexpr int kFramesAfterLast = 90;

// None means undecided in g_outcome, but in State::last it stands for a timed-out attempt.
enum class Outcome { None, Won, Failed };
enum class Phase { Playing, Result, Last };
// The bus delivers to plain functions; one session runs at a time.
Outcome g_outcome = Outcome::None;
// AfterTick clears this when an attempt ends, so that a load seen during Result can be taken as
// the start of the next attempt and not as the load of the one just finished.
bool g_levelLoaded = false;
int g_pieces = 0, g_score = 0;
void OnLevelLoaded(const LevelLoadedEvent&) { g_levelLoaded = true; }
void OnWon(const GameWonEvent&) { g_outcome = Outcome::Won; }
// A failure discards the counts of an end that was reached earlier in the same attempt.
void OnFailed(const GameFailedEvent&) {
    g_outcome = Outcome::Failed;
    g_pieces = 0;
    g_score = 0;
}
// The event supplies the numbers before the result line is printed; they wait here until AfterTick
// has used and zeroed them.
void OnReachedEnd(const ReachedLevelEndEvent& e) {
    g_pieces = e.HairStackCount;
    g_score = e.LevelScore;
}
// The resident set size in KiB, or -1 where /proc cannot tell.
long ResidentKiB() {
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    // The first two fields of statm are the total and the resident size, both in pages. With
    // 4096-byte pages, 1000 resident pages give 1000 * 4 = 4000 KiB.
    int read = std::fscanf(f, "%ld %ld", &pages, &resident);
    std::fclose(f);
    return read == 2 ? resident * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}
double NowMs() {
    using namespace std::chrono;
    // The steady clock does not jump when the system time is changed, so differences between two
    // readings are true durations.
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

struct Autoplay::State {
    engine::World& world;
    Settings settings;
    // Declared ahead of the bot, which is constructed with it: members are destroyed in reverse
    // order, so the recorder outlives the bot.
    Pellora::Autoplay::PointerRecorder recorder;
    std::unique_ptr<Pellora::Autoplay::SteeringBot> bot;
    std::unique_ptr<Pellora::Autoplay::PointerReplayer> replayer;
    std::vector<bool> holdStill;  ///< per attempt; the last one repeats
    int outcomes = 0, wins = 0, failures = 0;
    int levelFrames = 0;
    // The attempt as the player sees it: the HUD's level number, and the level's identifier.
    int levelNumber = 0;
    std::string levelId;
    Phase phase = Phase::Playing;
    Outcome last = Outcome::None;
    int phaseFrames = 0, tapAt = kFramesBeforeNext;
    bool fingerDown = false, stuck = false;
    double levelStartMs = NowMs(), startMs = NowMs();
    engine::Vector2 tapPoint{0, 0};
    long long totalFrames = 0;

    State(engine::World& w, const Settings& s) : world(w), settings(s), recorder(w, !s.recordFile.empty()) {}
    // Copies the number and identifier so the result line can still name the level after the
    // outcome has changed the game's state. Without a level system or a current level it falls
    // back to 0 and "?".
    void NoteLevel() {
        auto* levels = Pellora::Orvo::GetSystem<LevelSystem>();
        levelNumber = levels ? levels->HighestLevelNumber() : 0;
        levelId = levels && levels->CurrentLevel() ? levels->CurrentLevel()->ID() : "?";
    }
    // An end frame of 0 counts as unknown; such a replay is stopped by its outcomes or by the
    // frame limit in Finished instead.
    bool Replaying() const { return replayer && replayer->EndFrame() > 0; }
    /// A replay with a known end plays on through every outcome until its last frame.
    bool EnoughOutcomes() const { return !Replaying() && outcomes >= settings.levels; }
    // Picks the bot's style by the number of outcomes so far, so outcomes must already include the
    // attempt that just ended. With the plan "still,steer", attempt 0 uses index 0 and attempts 1,
    // 2 and 3 all use index 1.
    void StartAttempt() {
        levelFrames = 0;
        levelStartMs = NowMs();
        phase = Phase::Playing;
        if (bot && !holdStill.empty())
            bot->SetHoldStill(holdStill[std::min<size_t>(static_cast<size_t>(outcomes), holdStill.size() - 1)]);
    }
    void PressResultButton();
};

// The result window's button is tapped through the recorder, down one frame and up the next,
// and tapped again when no level follows.
void Autoplay::State::PressResultButton() {
    // The release comes before everything else, so a finger that went down goes up on the next
    // call whatever else has changed.
    if (fingerDown) {
        recorder.Up(0, tapPoint);
        fingerDown = false;
        return;
    }
    if (last == Outcome::None) {
        // A timed-out level has no result window: the next attempt is started directly.
        if (phaseFrames == kFramesBeforeNext)
            if (auto* levels = Pellora::Orvo::GetSystem<LevelSystem>()) levels->ConfigureAndLoadLevel();
        return;
    }
    if (phaseFrames < tapAt) return;
    const char* method = last == Outcome::Won ? "_NextButton" : "_RetryButton";
    // When no button is found tapAt stays as it is, so the search is repeated on the next frame.
    // On success tapPoint is kept, and the release lands on the same spot as the press.
    if (!Pellora::Autoplay::FindButtonToTap(world, method, tapPoint)) return;
    recorder.Down(0, tapPoint);
    fingerDown = true;
    tapAt = phaseFrames + kFramesBeforeTapAgain;
}

// Returns null for an unreadable recording or a bad plan. Both exits come before the handlers are
// registered, so there is nothing to undo. A replay file takes precedence over the bot setting.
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
    size_t from = 0;
    // Splits the plan at commas. For "still,steer" (11 characters) the first comma is at 5 and
    // from becomes 6; the next search finds none, is capped at 11, and from becomes 12, which ends
    // the loop. Because from may equal the size, "still," yields a final empty style and is
    // rejected.
    while (!settings.plan.empty() && from <= settings.plan.size()) {
        size_t comma = std::min(settings.plan.find(',', from), settings.plan.size());
        std::string style = settings.plan.substr(from, comma - from);
        if (style != "steer" && style != "still") {
            std::fprintf(stderr, "pellora: the bot plan '%s' has '%s'; expected steer or still\n", settings.plan.c_str(),
                         style.c_str());
            return nullptr;
        }
        state->holdStill.push_back(style == "still");
        from = comma + 1;
    }
    // Has to follow the parsing, because it reads holdStill to give the bot its first style.
    state->StartAttempt();
    // These variables outlive a session, so leftovers from an earlier one are cleared before the
    // handlers can write to them.
    g_outcome = Outcome::None;
    g_levelLoaded = false;
    EventManager::RegisterHandler(Handler<LevelLoadedEvent>(&OnLevelLoaded));
    EventManager::RegisterHandler(Handler<GameWonEvent>(&OnWon));
    EventManager::RegisterHandler(Handler<GameFailedEvent>(&OnFailed));
    EventManager::RegisterHandler(Handler<ReachedLevelEndEvent>(&OnReachedEnd));
    return std::unique_ptr<Autoplay>(new Autoplay(std::move(state)));
}

Autoplay::Autoplay(std::unique_ptr<State> state) : state_(std::move(state)) {}

Autoplay::~Autoplay() {
    // Mirrors the registrations in Create; the functions passed here must stay the same ones.
    EventManager::UnregisterHandler(Handler<LevelLoadedEvent>(&OnLevelLoaded));
    EventManager::UnregisterHandler(Handler<GameWonEvent>(&OnWon));
    EventManager::UnregisterHandler(Handler<GameFailedEvent>(&OnFailed));
    EventManager::UnregisterHandler(Handler<ReachedLevelEndEvent>(&OnReachedEnd));
}

void Autoplay::BeforeTick() {
    State& s = *state_;
    // The bot steers during play only; its taps on the result window come from AfterTick through
    // PressResultButton.
    if (s.replayer) s.replayer->BeforeTick();
    else if (s.bot && s.phase == Phase::Playing) s.bot->Step();
}

void Autoplay::AfterTick() {
    State& s = *state_;
    ++s.totalFrames;
    if (s.phase == Phase::Last) {
        ++s.phaseFrames;
        return;
    }
    if (s.phase == Phase::Result) {
        ++s.phaseFrames;
        // A new attempt waits until the finger is up, otherwise the press would have no matching
        // release.
        if (g_levelLoaded && !s.fingerDown) {
            g_outcome = Outcome::None;
            s.StartAttempt();
            return;
        }
        // A recording and a person press their own buttons.
        if (!s.bot) return;
        // Reached after 1200 frames of Result. Setting stuck makes Finished true straight away,
        // which ends the run.
        if (s.phaseFrames > kResultFramesLimit) {
            std::printf("level %d: id %s, no level followed the %s; stopping\n", s.levelNumber,
                        s.levelId.c_str(),
                        s.last == Outcome::Won      ? "won window"
                        : s.last == Outcome::Failed ? "failed window"
                                                    : "timeout");
            std::fflush(stdout);
            s.stuck = true;
            return;
        }
        s.PressResultButton();
        return;
    }
    // Taken on the first frame of an attempt, while the level being played is still the current
    // one.
    if (s.levelFrames == 0) s.NoteLevel();
    ++s.levelFrames;
    Outcome o = g_outcome;
    // An outcome that arrives on the very frame of the limit still counts as that outcome, not as
    // a timeout.
    bool timedOut = o == Outcome::None && s.levelFrames >= kFramesPerLevelLimit;
    if (o == Outcome::None && !timedOut) return;
    g_outcome = Outcome::None;
    ++s.outcomes;
    const char* result = o == Outcome::Won ? "won" : (o == Outcome::Failed ? "failed" : "timeout");
    // Timeouts are added to the failures, so wins and failures together equal outcomes.
    if (o == Outcome::Won) ++s.wins;
    else ++s.failures;
    if (s.settings.printLevels) {
        std::printf("level %d: %s, id %s, pieces %d, score %d, frames %d, wall %.1f ms", s.levelNumber,
                    result, s.levelId.c_str(), o == Outcome::Won ? g_pieces : 0,
                    o == Outcome::Won ? g_score : 0, s.levelFrames, NowMs() - s.levelStartMs);
        if (s.settings.printMemory) std::printf(", rss %ld KiB", ResidentKiB());
        std::printf("\n");
    }
    std::fflush(stdout);
    g_pieces = g_score = 0;
    // Ends the bot's touch before the result phase, where the recorder is used for the button
    // taps.
    if (s.bot) s.bot->Release();
    s.last = o;
    s.phaseFrames = 0;
    s.tapAt = kFramesBeforeNext;
    g_levelLoaded = false;
    // Evaluated after the increment of outcomes, so with levels set to 1 the first outcome leads
    // directly to Last.
    s.phase = s.EnoughOutcomes() ? Phase::Last : Phase::Result;
}

bool Autoplay::FixedStep() const { return state_->replayer != nullptr; }

void Autoplay::DevicePointer(int kind, int pointerId, engine::Vector2 position) {
    State& s = *state_;
    if (s.replayer) return;
    s.recorder.Inject(static_cast<Pellora::Autoplay::PointerEventKind>(kind), pointerId, position);
}

bool Autoplay::Finished() const {
    const State& s = *state_;
    if (s.stuck) return true;
    // A replay with a known end is measured by the world's frame count, and its outcomes do not
    // stop it.
    if (s.Replaying()) return s.world.time().frameCount >= s.replayer->EndFrame();
    // Covers a replay without a known end: once its last event has played, the game gets another
    // 10800 frames to produce an outcome.
    if (s.replayer && s.replayer->IsFinished() && s.totalFrames > s.replayer->LastFrame() + kFramesPerLevelLimit)
        return true;
    // The last result window is left up a little: a recording ends with it shown.
    return s.phase == Phase::Last && s.phaseFrames >= kFramesAfterLast;
}

int Autoplay::Finish() {
    State& s = *state_;
    double ms = NowMs() - s.startMs;
    // Game time at 60 frames a second: 3600 frames are 60000 ms, so a run that took 6000 ms prints
    // as 10x.
    double simulated = static_cast<double>(s.totalFrames) / 60.0 * 1000.0;
    std::printf("summary: %d levels, %d won, %d failed, %lld frames, wall %.1f ms (%.0fx real time)\n", s.outcomes,
                s.wins, s.failures, s.totalFrames, ms, ms > 0 ? simulated / ms : 0.0);
    // A replay is played to its last event unless the run was cut short: say so.
    if (s.replayer && !s.replayer->IsFinished())
        std::printf("replay: stopped at frame %u, before the recording's last event (frame %u): %s ended the run first\n",
                    s.world.time().frameCount, s.replayer->LastFrame(),
                    s.stuck ? "a level that did not follow" : "--levels or --frames");
    // The end must be marked before saving, so that the file written below contains it.
    s.recorder.MarkEnd();
    if (!s.settings.recordFile.empty() && !s.recorder.Recording().Save(s.settings.recordFile)) return 1;
    return 0;
}

}  // namespace pellora_app
