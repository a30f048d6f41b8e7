#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Transform.h"
#include "engine/rig/CameraBrain.h"
#include "engine/rig/FollowBody.h"
#include "engine/rig/TrackedDollyBody.h"
#include "engine/rig/VirtualCamera.h"
#include "engine/routine/Routine.h"
#include "engine/tween/AnimationCurve.h"
#include "game/gameplay/GameSettings.h"

namespace Pellora::Systems::Levels::Events {
class LevelLoadedEvent;
}
namespace Pellora::GamePlay::Events {
class ReachedLevelEndEvent;
class MovePlayerVerticalEvent;
class ShaveHairEvent;
}  // namespace Pellora::GamePlay::Events

namespace Pellora::GamePlay {

// The gameplay camera: while running, the player camera's forward damping follows the column's
// size; at the level end the dolly camera sweeps its path once, then the level-end camera blends
// in and, once it has settled, LevelEndCameraReadyEvent goes out (once per level end). The cameras
// are looked up by tag when a level has loaded, never per frame.
class CameraController : public engine::Component {
    ENGINE_OBJECT(CameraController, engine::Component, "Pellora.GamePlay.CameraController")
public:
    /// Column sizes at and beyond this read the damping curve at 1.
    static constexpr float kFullColumn = 50;

    CameraController() = default;
    void Describe(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// Sets the player camera's forward damping for the column size last reported.
    void LerpCameraOnStack(bool moveDown);
    /// The level-end camera is live (priority above 1) and the brain has stopped blending.
    bool IsLevelEndBlendingDone() const;
    /// Sweeps the dolly from 0 to the path's length, one step per frame, the step set by the
    /// first frame's time; then hands over to the level-end camera.
    engine::Routine LevelEndTransition();

    std::shared_ptr<GameSettings> gameSettings;
    /// Column size (0..1 for 0..50 pieces) to the share of the damping range.
    engine::AnimationCurve ZDampingCurve;

    engine::Fresh<engine::Ref<engine::CameraBrain>> cameraBrain;
    engine::Fresh<engine::Ref<engine::VirtualCamera>> playerVirtualCamera;
    engine::Fresh<engine::Ref<engine::VirtualCamera>> levelEndVirtualCamera;
    engine::Fresh<engine::Ref<engine::VirtualCamera>> levelEndDollyCamera;
    engine::Fresh<engine::Ref<engine::TrackedDollyBody>> levelEndDolly;
    engine::Fresh<engine::Ref<engine::FollowBody>> playerCameraTransposer;
    engine::Fresh<engine::Ref<engine::Transform>> levelEndBraid;
    engine::Fresh<bool> levelEndStarted;
    engine::Fresh<bool> isUsingDolly;
    engine::Fresh<int, 1> hairStackCount;

private:
    void OnLevelLoaded(const Systems::Levels::Events::LevelLoadedEvent& e);
    void OnReahedLevelEnd(const Events::ReachedLevelEndEvent& e);
    void OnMovePlayerVertical(const Events::MovePlayerVerticalEvent& e);
    void OnShaveHair(const Events::ShaveHairEvent& e);

    engine::Fresh<engine::RoutineHandle> levelEndTransition_;
};

}  // namespace Pellora::GamePlay
