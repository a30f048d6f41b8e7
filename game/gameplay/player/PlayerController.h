#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Math.h"
#include "engine/core/ParentPose.h"
#include "engine/tween/AnimationCurve.h"
#include "game/gameplay/GameSettings.h"
#include "game/gameplay/player/Player.h"

namespace Pellora::Systems::Input {
class InputSystem;
class FirstInputEvent;
}  // namespace Pellora::Systems::Input
namespace Pellora::Systems::GameStates::Events {
class GameFailedEvent;
}
namespace Pellora::GamePlay::Events {
class MovePlayerVerticalEvent;
class ShaveHairEvent;
class ReachedLevelEndEvent;
class LevelEndCameraReadyEvent;
}  // namespace Pellora::GamePlay::Events

namespace Pellora::GamePlay {

// Moves the player: forward from the first touch, sideways by drags between the two boundaries,
// up and down so that it stands on its hair column, with small hops of the model; at the level
// end onto the platform and a spin of the model. It hears only input callbacks and events.
//
// The input callbacks are held from the first frame until the level end, a failure, or the
// object going away, whichever comes first.
class PlayerController : public engine::Component {
    ENGINE_OBJECT(PlayerController, engine::Component, "Pellora.GamePlay.PlayerController")
public:
    PlayerController() = default;
    void Describe(engine::FieldVisitor& v) override;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Run();
    void MovePlayerHorizontal(engine::Vector3 moveDirection, float dragFactor);
    void MoveUp(int stackCount, int totalStackCount);
    void MoveDown(int stackCount);
    void MoveToLevelEndPlatform(int stackCount);
    /// One piece height down over 1 / shaveRate seconds.
    void ShaveDown(float shaveRate);
    void HopModel();
    void HopModelOnShave();
    void HopModelOnCut();
    void LevelEndRotate();
    void RegisterInputs();
    void UnregisterInputs();

    void InputSystem_OnPanBegan(engine::Vector2 dragVector);
    void InputSystem_OnPanExecuting(engine::Vector2 dragVector);
    void InputSystem_OnPanEnded(engine::Vector2 dragVector);
    void InputSystem_OnDown();
    void InputSystem_OnUp();

    bool IsRunning() const { return isRunning; }
    bool CanMove() const { return canMove; }
    bool HasInputs() const { return inputsRegistered; }
    float WindowWidth() const { return windowWidth; }
    const engine::Vector3& PlayerOriginalPosition() const { return playerOriginalPosition; }
    const engine::Vector3& ModelOriginalPosition() const { return modelOriginalPosition; }

    std::shared_ptr<GameSettings> gameSettings;
    engine::Ref<engine::Transform> modelTransform;
    engine::Ref<engine::Transform> rightBoundary;
    engine::Ref<engine::Transform> leftBoundary;
    engine::AnimationCurve StackUpCurve;
    engine::AnimationCurve StackDownCurve;
    engine::AnimationCurve modelHopCurve;
    engine::AnimationCurve modelHopOnCutCurve;

    /// Screen pixels a drag is measured against when no in-game window can be found.
    static constexpr float FALLBACK_WINDOW_WIDTH = 1080;

private:
    void OnFirstInputGiven(const Systems::Input::FirstInputEvent& e);
    void OnMovePlayerVertical(const Events::MovePlayerVerticalEvent& e);
    void OnShaveHair(const Events::ShaveHairEvent& e);
    void OnReachedLevelEnd(const Events::ReachedLevelEndEvent& e);
    void OnLevelEndCameraReady(const Events::LevelEndCameraReadyEvent& e);
    void OnGameFailed(const Systems::GameStates::Events::GameFailedEvent& e);
    void SideStep(engine::Vector2 dragVector);
    void Hop(float localY, float duration, const engine::AnimationCurve& curve, float delay);
    engine::Transform* PlayerTransform() const;
    float ReadWindowWidth();

    engine::Fresh<engine::Ref<Systems::Input::InputSystem>> inputSystem;
    engine::Fresh<float, &FALLBACK_WINDOW_WIDTH> windowWidth;
    engine::Fresh<engine::Ref<::Player>> player;
    engine::Fresh<engine::Vector3> modelOriginalPosition;
    engine::Fresh<engine::Vector3> playerOriginalPosition;
    engine::Fresh<bool> canMove;
    engine::Fresh<bool> isRunning;
    engine::Fresh<bool> inputsRegistered;
    engine::Fresh<engine::ParentPose> runPose;  // the player is moved every running frame
};

}  // namespace Pellora::GamePlay
