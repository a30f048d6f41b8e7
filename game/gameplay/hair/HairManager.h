#pragma once
#include <memory>
#include <vector>

#include "engine/core/Fresh.h"
#include "engine/routine/Routine.h"
#include "engine/tween/AnimationCurve.h"
#include "game/gameplay/GameSettings.h"
#include "game/gameplay/hair/Hair.h"
#include "game/gameplay/pools/BaseInGamePoolController.h"

namespace Pellora::Systems::Vibration {
class VibrationSystem;
}
namespace Pellora::Systems::GameStates {
class GameStateSystem;
}
namespace Pellora::GamePlay::Events {
class CollectedHairEvent;
class CutHairEvent;
class ShaveHairEvent;
class ReachedLevelEndEvent;
class LevelEndCameraReadyEvent;
}  // namespace Pellora::GamePlay::Events

namespace Pellora::GamePlay {

// The hair column the player stands on, top piece first. Piece k sits k piece heights below this
// object, so the column grows downwards while the player is lifted; cuts and shaves take the
// lowest pieces. Removed pieces stay where they were cut, under the removed-hair parent, and go
// back to the pool three seconds later. An emptied column fails the level.
//
// Its own enable handling replaces the pool controller's: it is not registered with the in-game
// pool service.
class HairManager : public Systems::InGamePoolSystem::BaseInGamePoolController<Hair> {
    ENGINE_OBJECT(HairManager, Systems::InGamePoolSystem::BaseInGamePoolController<Hair>, "Pellora.GamePlay.HairManager")
public:
    /// Seconds a removed piece stays on screen before going back to the pool.
    static constexpr float LATE_DESPAWN_DELAY = 3.0f;
    static constexpr size_t kReservedPieces = 64;

    HairManager() = default;
    void Describe(engine::FieldVisitor& v) override;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    int HairAmount() const { return static_cast<int>(hairStack.size()); }
    const std::vector<engine::Ref<Hair>>& HairStack() const { return hairStack; }

    void AddHairStack();
    /// A level with this many pickups was loaded: a piece for each is made ahead.
    void ReserveForLevel(size_t pickups) { Reserve(singleHairTemplate.get(), pickups); }
    /// Removes the lowest piece; the count left.
    int PopHairStack();
    void DropDownScaleHair();
    void LevelEndRotate();

    engine::Ref<Hair> singleHairTemplate;
    std::shared_ptr<GameSettings> gameSettings;
    /// Degrees of yaw per index given to a new piece.
    float singleStackRotation = 0;
    engine::AnimationCurve scaleCurve;
    engine::AnimationCurve dropDownCurve;
    /// Authored: the starting pieces, placed as AddHairStack would place them.
    std::vector<engine::Ref<Hair>> hairStack;

private:
    void OnCollectedHair(const Events::CollectedHairEvent& e);
    void OnCutHair(const Events::CutHairEvent& e);
    void OnShaveHair(const Events::ShaveHairEvent& e);
    void OnReachedLevelEnd(const Events::ReachedLevelEndEvent& e);
    void OnLevelEndCameraReady(const Events::LevelEndCameraReadyEvent& e);
    engine::Routine RotateStack();
    engine::Routine ScaleStack();
    engine::Routine LateDespawn(engine::Ref<Hair> hairToDespawn);
    void Fail();
    Systems::Vibration::VibrationSystem* vibrationSystem();

    engine::Fresh<engine::Ref<engine::Transform>> removedHairParent;
    engine::Fresh<engine::Vector3, 1> originalHairStackScale;
    engine::Fresh<engine::Ref<Systems::Vibration::VibrationSystem>> _vibrationSystem;
};

}  // namespace Pellora::GamePlay
