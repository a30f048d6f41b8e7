#pragma once
#include <vector>

#include "engine/core/Fresh.h"
#include "game/flow/levels/LevelData.h"
#include "game/flow/levels/controllers/BaseLevelController.h"
#include "game/flow/levels/controllers/LevelDataSpawnController.h"

namespace Pellora::Systems::Levels {

// Loads template levels: every active spawn manager of the loaded scenes spawns the level, and
// on unload removes it before the in-game pools give back everything.
//
// The spawn managers are found on first use and kept; since they live in the game scene, which
// every level load replaces, a kept list with a destroyed entry is found again.
class DefaultLevelController : public BaseLevelController<LevelData> {
    ENGINE_OBJECT(DefaultLevelController, BaseLevelController<LevelData>, "Pellora.Systems.Levels.DefaultLevelController")
public:
    DefaultLevelController() = default;

    engine::Routine LoadLevelAssetsAndConfiguration() override;
    engine::Routine UnLoadLevelAssetsAndConfiguration() override;
    const std::vector<engine::Ref<LevelDataSpawnController>>& SpawnControllers();

protected:
    /// The first game scene of the scene service; engine::Error when it lists none.
    Scenes::SceneReference sceneReference() override;
    void Initialize() override { BaseLevelController::Initialize(); }

private:
    engine::Fresh<std::vector<engine::Ref<LevelDataSpawnController>>> _spawnControllers;
};

}  // namespace Pellora::Systems::Levels
