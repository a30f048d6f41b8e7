#pragma once
#include "game/flow/levels/LevelData.h"
#include "game/flow/levels/controllers/BaseLevelController.h"

namespace Pellora::Systems::Levels {

/// Loads bonus levels: reloads the game scene and spawns nothing of its own.
class BonusLevelController : public BaseLevelController<BonusLevelData> {
    ENGINE_OBJECT(BonusLevelController, BaseLevelController<BonusLevelData>, "Pellora.Systems.Levels.BonusLevelController")
public:
    BonusLevelController() = default;
    BonusLevelController(const BonusLevelController& o) : BaseLevelController(o) {}

    engine::Routine LoadLevelAssetsAndConfiguration() override { co_await engine::Wait::NextFrame(); }
    engine::Routine UnLoadLevelAssetsAndConfiguration() override { co_await engine::Wait::NextFrame(); }

protected:
    /// The first game scene of the scene service; engine::Error when it lists none.
    Scenes::SceneReference sceneReference() override;
    void Initialize() override { BaseLevelController::Initialize(); }
};

}  // namespace Pellora::Systems::Levels
