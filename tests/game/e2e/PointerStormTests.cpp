#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>

#include "GameRun.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/autoplay/PointerRecording.h"
#include "game/autoplay/SteeringBot.h"
#include "game/ui/mainwindows/GameFailedWindow.h"
#include "game/ui/mainwindows/GameWonWindow.h"
#include "game/ui/popups/SettingsPanel.h"

using namespace e2e_tests;
using Pellora::Autoplay::PointerRecorder;
using Pellora::Autoplay::SteeringBot;
using Pellora::Systems::Windows::MainUIWindows::GameFailedWindow;
using Pellora::Systems::Windows::MainUIWindows::GameWonWindow;

namespace {

// PELLORA_STORM_SEED and PELLORA_STORM_FRAMES repeat a run or make it longer.
unsigned EnvOr(const char* name, unsigned fallback) {
    const char* v = std::getenv(name);
    return v && *v ? static_cast<unsigned>(std::strtoul(v, nullptr, 10)) : fallback;
}

// Random touches over the shipped game while the bot plays: several fingers go down, drag and go
// up anywhere on the screen and beyond its edges, a good share of them on whatever buttons,
// toggles and sliders are up at the time. The storm comes in bursts so that between them the bot
// can finish levels; now and then the bot sits a level out and the storm alone steers the runner
// (which is how levels get failed). A result window that nobody has answered for a while gets its
// button pressed, so the run keeps going through loads, wins and failures. The main menu is only
// up under the start-up cover, so its gear is pressed now and then in mid-game, to bring the
// settings popup's toggles into the storm; and some touches aim where hidden controls would be.
class Storm {
public:
    static constexpr int kFirstFinger = 1;  // the bot keeps finger 0
    static constexpr int kFingers = 4;

    Storm(GameRun& run, unsigned seed) : run(run), rng(seed) {}

    void BeforeTick() {
        if (burstLeft > 0) {
            --burstLeft;
            int events = Uniform(1, 4);
            for (int i = 0; i < events; ++i) OneEvent();
        } else if (Chance(1.0 / 300)) {
            burstLeft = Uniform(5, 60);
        } else if (Chance(1.0 / 60)) {
            OneEvent();
        }
    }

    void LiftAll() {
        for (int i = 0; i < kFingers; ++i)
            if (fingers[i].down) Up(i, fingers[i].at);
    }

    /// A tap on the middle of the first interactable control of a window.
    void Press(engine::GameObject* window) {
        selectables.clear();
        if (window) window->GetComponentsInChildren(selectables);
        for (auto* s : selectables) {
            if (!s->IsInteractable()) continue;
            engine::Vector2 at = CentreOf(*s);
            events().InjectPointerDown(kFirstFinger + kFingers, at);
            events().InjectPointerUp(kFirstFinger + kFingers, at);
            return;
        }
    }

    /// What the main menu's gear does.
    void OpenSettings() {
        if (auto* gear = run.w.world.FindObjectOfType<Pellora::Systems::PopUps::SettingsPanel>(true))
            gear->_OpenSettingsPopUp();
    }

private:
    struct Finger {
        bool down = false;
        engine::Vector2 at{0, 0};
    };

    engine::EventSystem& events() { return engine::EventSystem::Of(run.w.world); }
    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng); }

    engine::Vector2 Anywhere() {
        const engine::Screen& screen = engine::Screen::Of(run.w.world);
        float w = static_cast<float>(screen.width()), h = static_cast<float>(screen.height());
        if (Chance(0.001)) return {std::numeric_limits<float>::quiet_NaN(), 0};
        if (Chance(0.01)) return {Uniform(-1e6f, 1e6f), Uniform(-1e6f, 1e6f)};
        return {Uniform(-0.2f * w, 1.2f * w), Uniform(-0.2f * h, 1.2f * h)};
    }
    static engine::Vector2 CentreOf(engine::Selectable& s) {
        engine::Vector3 c[4];
        s.rectTransform()->GetWorldCorners(c);
        engine::Vector3 mid = (c[0] + c[2]) * 0.5f;
        auto* canvas = s.GetComponentInParent<engine::Canvas>();
        engine::Canvas* root = canvas ? canvas->rootCanvas() : nullptr;
        if (root && root->renderMode == engine::CanvasRenderMode::ScreenSpaceCamera && root->worldCamera) {
            engine::Vector3 p = root->worldCamera->WorldToScreenPoint(mid);
            return {p.x, p.y};
        }
        return {mid.x, mid.y};
    }
    /// The middle of a control, mostly one that is up now; anywhere when there is none.
    engine::Vector2 OnAControl() {
        selectables.clear();
        run.w.world.FindObjectsOfType(selectables, Chance(0.2));
        if (selectables.empty()) return Anywhere();
        auto* s = selectables[static_cast<size_t>(Uniform(0, static_cast<int>(selectables.size()) - 1))];
        engine::Vector2 at = CentreOf(*s);
        return {at.x + Uniform(-20.0f, 20.0f), at.y + Uniform(-20.0f, 20.0f)};
    }

    void Up(int i, engine::Vector2 at) {
        events().InjectPointerUp(kFirstFinger + i, at);
        fingers[i].down = false;
    }

    void OneEvent() {
        int i = Uniform(0, kFingers - 1);
        Finger& f = fingers[i];
        int id = kFirstFinger + i;
        if (Chance(0.02)) {
            // Odd input: a down on a finger that is down, an up on one that is not.
            if (Chance(0.5)) events().InjectPointerDown(id, Anywhere());
            else events().InjectPointerUp(id, Anywhere());
            return;
        }
        if (!f.down) {
            // Fewer presses while a level runs, where the restart button would end most levels early.
            auto* states = run.states();
            f.at = Chance(states && states->IsGamePlaying() ? 0.03 : 0.4) ? OnAControl() : Anywhere();
            f.down = true;
            events().InjectPointerDown(id, f.at);
        } else if (Chance(0.75)) {
            f.at += engine::Vector2{Uniform(-150.0f, 150.0f), Uniform(-150.0f, 150.0f)};
            events().InjectPointerMove(id, f.at);
        } else {
            Up(i, Chance(0.7) ? f.at : Anywhere());
        }
        if (!std::isfinite(f.at.x) || !std::isfinite(f.at.y)) f.at = {0, 0};
    }

    GameRun& run;
    std::mt19937 rng;
    std::array<Finger, kFingers> fingers{};
    int burstLeft = 0;
    std::vector<engine::Selectable*> selectables;
};

struct Tally {
    size_t seen = 0;
    int loads = 0, wins = 0, failures = 0;
    /// Counts the events logged since the last call.
    void Update(const flow_tests::EventLog& events) {
        for (; seen < events.names.size(); ++seen) {
            const std::string& name = events.names[seen];
            loads += name == "LevelLoadedEvent";
            wins += name == "GameWonEvent";
            failures += name == "GameFailedEvent";
        }
    }
};

}  // namespace

TEST(PointerStorm, RandomTouchesThroughLoadsWinsAndFailuresKeepOneStateAndLogNoError) {
    const unsigned seed = EnvOr("PELLORA_STORM_SEED", 11u);
    const int frames = static_cast<int>(EnvOr("PELLORA_STORM_FRAMES", 100000u));
    std::printf("pointer storm: seed %u, %d frames (PELLORA_STORM_SEED=%u repeats it)\n", seed, frames, seed);
    SCOPED_TRACE("PELLORA_STORM_SEED=" + std::to_string(seed));

    GameRun run;
    PointerRecorder recorder{run.w.world};
    SteeringBot bot{run.w.world, recorder};
    Storm storm{run, seed};
    std::mt19937 levelRng(seed + 1);
    Tally tally;
    bool botPlays = true;
    int unansweredFrames = 0, quietFrames = 0;
    size_t logChecked = 0;

    for (int frame = 0; frame < frames; ++frame) {
        if (botPlays) bot.Step();
        storm.BeforeTick();
        run.Tick();

        int loadsBefore = tally.loads;
        size_t eventsBefore = tally.seen;
        tally.Update(run.events);
        if (tally.loads != loadsBefore) botPlays = std::bernoulli_distribution(0.6)(levelRng);
        // A level takes well under half a minute and every window gets answered: a minute and a
        // half without a single game event means the game is stuck (say, under its cover).
        quietFrames = tally.seen != eventsBefore ? 0 : quietFrames + 1;
        ASSERT_LT(quietFrames, 90 * 60) << "frame " << frame << ": no game event for 90 s; cover alpha "
                                        << run.coverAlpha();

        auto* states = run.states();
        ASSERT_NE(states, nullptr) << "frame " << frame;
        int active = 0;
        for (const auto& state : states->gameStates) active += state && state->IsStateActive();
        ASSERT_EQ(active, 1) << "frame " << frame;
        ASSERT_TRUE(states->CurrentGameState()->IsStateActive()) << "frame " << frame;

        for (; logChecked < run.w.log.entries.size(); ++logChecked) {
            const engine::LogEntry& e = run.w.log.entries[logChecked];
            ASSERT_NE(e.type, engine::LogType::Error) << "frame " << frame << ": " << e.message;
            ASSERT_NE(e.type, engine::LogType::Exception) << "frame " << frame << ": " << e.message;
        }

        if (std::bernoulli_distribution(1.0 / 3000)(levelRng)) storm.OpenSettings();

        // Nobody answered the result window: press its button.
        unansweredFrames = states->IsGameWon() || states->IsGameFailed() ? unansweredFrames + 1 : 0;
        if (unansweredFrames > 240) {
            auto* window = states->IsGameWon() ? static_cast<engine::Component*>(run.windows()->Get<GameWonWindow>())
                                               : run.windows()->Get<GameFailedWindow>();
            storm.Press(window ? window->gameObject() : nullptr);
            unansweredFrames = 0;
        }
    }
    storm.LiftAll();
    run.Tick(2);

    std::printf("pointer storm: %d levels loaded, %d won, %d failed\n", tally.loads, tally.wins, tally.failures);
    if (frames >= 100000) {
        EXPECT_GE(tally.loads, 20);
        EXPECT_GE(tally.wins, 5);
        EXPECT_GE(tally.failures, 5);
    }
    EXPECT_EQ(run.Problems(), "");
}
