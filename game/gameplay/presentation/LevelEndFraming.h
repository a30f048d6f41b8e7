#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "game/gameplay/GameSettings.h"

namespace Pellora::GamePlay::Events {
class ReachedLevelEndEvent;
}

namespace Pellora::GamePlay {

// Frames the finish for the level-end camera on this object: when the level end is reached it
// works out, from the column's size, where the runner's head and the braid's resting place will
// be, and sets the camera's follow offset, pitch and distance so that both stay in the picture
// while the braid descends and when it rests — the braid low enough that the win window's title
// and score stand above the runner, high enough that Next fits below the scored panel. The
// camera follows the braid, so the braid keeps its place on screen and the runner rises from it.
// Past `maxDistance` (very tall columns) the camera stops backing off and the runner leaves the
// top of the picture.
class LevelEndFraming : public engine::Component {
    ENGINE_OBJECT(LevelEndFraming, engine::Component, "Pellora.GamePlay.LevelEndFraming")
public:
    LevelEndFraming() = default;
    void Describe(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    /// Sets the offset and pitch for a column of `pieces` seen at `aspect` (width / height).
    void Frame(int pieces, float aspect);

    std::shared_ptr<GameSettings> gameSettings;
    /// World units from the runner's feet to above her head.
    float runnerHeight = 2.0f;
    /// World units kept beside the runner and the braid.
    float sideRoom = 1.2f;
    /// Shares of the picture's height kept free above (the window's title and score) and below
    /// the scored panel (Next), upright and on a landscape screen.
    float topRoom = 0.25f;
    float bottomRoom = 0.17f;
    float landscapeTopRoom = 0.34f;
    float landscapeBottomRoom = 0.06f;
    /// Degrees looking down; steeper when needed to keep the camera above the finish's deck.
    float minPitch = 8;
    float maxPitch = 40;
    /// The camera never goes lower than this above the platform.
    float heightAboveDeck = 2.0f;
    float minDistance = 10;
    float maxDistance = 60;

private:
    void OnReachedLevelEnd(const Events::ReachedLevelEndEvent& e);
};

}  // namespace Pellora::GamePlay
