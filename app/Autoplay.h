#pragma once
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class World;
}

namespace pellora_app {

/// Who touches the screen in a run without a person: the steering bot, a recorded run, or nobody.
/// Steps once before every frame and reports each level's outcome. The bot taps Next or Retry on
/// the result window like a finger would, so a recording holds the taps and a replay repeats them;
/// a replay runs exactly as many frames as the recorded run.
class Autoplay {
public:
    struct Settings {
        bool bot = false;
        std::string replayFile;
        std::string recordFile;
        int levels = 1;          ///< stop after this many outcomes (a replay: when the recording ends)
        /// How the bot plays each attempt, e.g. "still,steer": "steer" (the default) or "still"
        /// (touch, then never drag); the last one goes on for further attempts.
        std::string plan;
        bool printLevels = true;
        bool printMemory = false;  ///< the resident set size on each level line
    };
    /// Null, with the reason printed, when a replay file cannot be read.
    static std::unique_ptr<Autoplay> Create(engine::World& world, const Settings& settings);
    ~Autoplay();

    /// Before every Tick.
    void BeforeTick();
    /// After every Tick: notices outcomes and starts the next level.
    void AfterTick();
    bool Finished() const;
    /// A replay steps at the recorded 1/60 s, whatever the wall clock does.
    bool FixedStep() const;
    /// A pointer of the device (mouse or finger): recorded when recording, dropped while a
    /// recording replays (it would steer the run off the recorded one), otherwise passed on.
    void DevicePointer(int kind, int pointerId, engine::Vector2 position);
    /// Prints the summary line and writes the recording; the process exit code.
    int Finish();

private:
    struct State;
    explicit Autoplay(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace pellora_app
