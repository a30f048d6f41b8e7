#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/autoplay/PointerRecording.h"

namespace engine {
class World;
class Transform;
}  // namespace engine
namespace Pellora::GamePlay {
class PlayerController;
}

namespace Pellora::Autoplay {

// The bot's choice of lane: things within look-ahead, each scoring the lanes it reaches (a
// pickup's weight added, a hazard's taken off), and the best lane from left to right.
class LanePlanner {
public:
    /// Lanes tried apart.
    static constexpr float kLaneStep = 0.1f;

    LanePlanner();
    void Clear();
    /// `reach`: how far either side of `x` a lane meets the thing.
    void AddPickup(float x, float reach, float weight) { pickups.push_back({x, reach, weight}); }
    void AddHazard(float x, float reach, float weight) { hazards.push_back({x, reach, weight}); }
    /// Room for this many of each without growing.
    void Reserve(size_t count);

    /// The lane to steer to, between the boundaries, from the player at `player`: the best
    /// score less a little for the distance, the player's own lane (clamped) unless another is
    /// clearly better.
    float Choose(const engine::Vector3& player, float left, float right);
    /// The same choice, every lane scored on its own: what Choose() gives to the bit.
    float ChooseLaneByLane(const engine::Vector3& player, float left, float right) const;
    float Score(float x) const;

private:
    struct Ahead {
        float x;
        float reach;
        float weight;
    };
    void AddToLanes(const Ahead& a, bool hazard);

    // In the order they were added, so that a lane's score adds up the same way each time.
    std::vector<Ahead> pickups;
    std::vector<Ahead> hazards;
    // The lanes tried, left to right (between the boundaries they were made for), and their scores.
    std::vector<float> laneX;
    std::vector<float> laneScore;
    float lanesLeft = 0, lanesRight = 0;
    bool lanesTaken = false;
};

// Plays the runner with one finger. Once input is open it touches the screen (the first touch
// starts the run) and keeps the finger down, dragging each frame towards the lane that holds the
// most hair ahead and no razor or shaver, always inside the boundaries. It lifts the finger when
// the run stops (level end or failure) and touches again in the next level.
//
// The level's pickups and obstacles are gathered once, when a new player appears; each frame
// picks out those within look-ahead once, and every lane it tries scores only those.
class SteeringBot {
public:
    /// World units ahead of the player that the bot plans for.
    static constexpr float LOOK_AHEAD = 14;
    /// Pixels one frame's drag may move at most.
    static constexpr float MAX_DRAG_PIXELS = 80;

    SteeringBot(engine::World& world, PointerRecorder& pointer);

    /// Call once before every Tick.
    void Step();
    /// Gathers the level's things now, if a player the bot has not seen exists: called when a
    /// level has loaded, the first touch then finds them ready instead of scanning the world.
    void Prepare();
    /// Lifts the finger if it is down.
    void Release();

    bool IsTouching() const { return touching; }
    /// Touches to start the run as usual, then never drags: the runner goes straight on.
    void SetHoldStill(bool hold) { holdStill = hold; }
    bool IsHoldingStill() const { return holdStill; }
    /// The X the bot steers towards this frame.
    float TargetX() const { return targetX; }

private:
    struct Thing {
        engine::Ref<engine::Transform> transform;
        float halfWidth;
    };
    void Gather(GamePlay::PlayerController* controller);
    void GatherAhead(const engine::Vector3& player);

    engine::World& world;
    PointerRecorder& pointer;
    engine::Ref<GamePlay::PlayerController> controller;
    std::vector<Thing> pickups;
    std::vector<Thing> hazards;
    // What the walks of Gather() found; kept for the next level.
    std::vector<engine::Component*> typed;
    // What is within look-ahead this frame, in the order of the lists above.
    LanePlanner lanes;
    engine::Vector2 fingerPosition{0, 0};
    float targetX = 0;
    bool touching = false;
    bool holdStill = false;
    bool pressedThisLevel = false;
    bool dragStarted = false;
    int framesSincePress = 0;
    /// Frames a touch may go unanswered before the bot lifts and touches again.
    static constexpr int kRetouchFrames = 20;
};

}  // namespace Pellora::Autoplay
