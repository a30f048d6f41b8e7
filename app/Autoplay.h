#pragma once
#include <memory>
#include <string>

namespace engine {
class World;
}

namespace pellora_app {

/// Who touches the screen in a run without a person: the steering bot, a recorded run, or nobody.
/// Steps once before every frame, reports each level's outcome and presses Next or Retry after it.
class Autoplay {
public:
    struct Settings {
        bool bot = false;
        std::string replayFile;
        std::string recordFile;
        int levels = 1;          ///< stop after this many outcomes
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
    /// Prints the summary line and writes the recording; the process exit code.
    int Finish();

private:
    struct State;
    explicit Autoplay(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace pellora_app
