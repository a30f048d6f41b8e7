#pragma once
#include <memory>

#include "engine/core/Object.h"
#include "game/autoplay/PointerRecording.h"
#include "game/autoplay/SteeringBot.h"

namespace engine {
class World;
}
namespace Pellora::GamePlay {
class PlayerController;
class HairManager;
namespace Events {
class CutHairEvent;
class ShaveHairEvent;
class ReachedLevelEndEvent;
}  // namespace Events
}  // namespace Pellora::GamePlay
namespace Pellora::Systems::GameStates::Events {
class GameWonEvent;
class GameFailedEvent;
}  // namespace Pellora::Systems::GameStates::Events
namespace Pellora::Systems::Levels::Events {
class LevelLoadedEvent;
}

namespace Pellora::Tools {

/// What became of one level, played from its load to its end.
struct PlayOutcome {
    enum class Result { NotLoaded, Won, Failed, TimedOut };
    Result result = Result::NotLoaded;
    int piecesAtEnd = 0;  ///< the column at the level end (a win)
    int mostPieces = 0;   ///< the tallest the column was
    int cuts = 0;         ///< razor cuts that reached the column
    int shaves = 0;       ///< pieces shaved
    float playerZ = 0;    ///< where the player was when the level ended
    float levelEndZ = 0;  ///< where the level end trigger stands
    int frames = 0;       ///< frames from the load to the end
};

// Plays the levels of a running game (the main scene loaded, its services up) at a fixed 1/60 s,
// one at a time, through the level service's own load, as a player would: either the steering
// bot, or a runner that puts one finger down and never drags (it runs straight down the middle).
// The world must outlive it.
class LevelPlaythrough {
public:
    enum class Runner { SteeringBot, Straight };
    static constexpr int kLoadFrames = 600;
    /// Frames a level may be played before it counts as never ending.
    static constexpr int kPlayFrames = 60 * 180;
    /// Frames the result window stays up after a level ended, as the app waits before Next.
    static constexpr int kAfterEndFrames = 60;

    LevelPlaythrough(engine::World& world, Runner runner);
    ~LevelPlaythrough();
    LevelPlaythrough(const LevelPlaythrough&) = delete;

    /// Ticks until the game's first level load at start-up is done; false after kLoadFrames.
    bool WaitForStartUp();
    /// Loads the level at `index` of the level list and plays it to its end.
    PlayOutcome Play(int index);

private:
    void Step();
    void StepStraight();
    void Tick();
    int Pieces() const;
    void OnLevelLoaded(const Systems::Levels::Events::LevelLoadedEvent&);
    void OnWon(const Systems::GameStates::Events::GameWonEvent&);
    void OnFailed(const Systems::GameStates::Events::GameFailedEvent&);
    void OnCut(const GamePlay::Events::CutHairEvent&);
    void OnShave(const GamePlay::Events::ShaveHairEvent&);
    void OnReachedLevelEnd(const GamePlay::Events::ReachedLevelEndEvent&);

    engine::World& world;
    Runner runner;
    Autoplay::PointerRecorder pointer;
    Autoplay::SteeringBot bot;
    engine::Ref<GamePlay::PlayerController> straightPlayer;
    engine::Ref<GamePlay::HairManager> hair;
    bool straightDown = false;
    int straightWait = 0;
    int loads = 0;
    bool won = false, failed = false;
    PlayOutcome current;
};

}  // namespace Pellora::Tools
