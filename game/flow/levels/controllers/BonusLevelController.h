#pragma once
#include "engine/core/Fresh.h"
#include "engine/core/Transform.h"
#include "game/flow/levels/LevelData.h"
#include "game/flow/levels/controllers/BaseLevelController.h"

namespace Pellora::Systems::Levels {

// Loads bonus levels: reloads the game scene, then places the bonus level's own template (when
// it has one) at the origin with its track built, as the game scene's level loader does for
// template levels. On unload it removes that content and the in-game pools give back everything.
class BonusLevelController : public BaseLevelController<BonusLevelData> {
    ENGINE_OBJECT(BonusLevelController, BaseLevelController<BonusLevelData>, "Pellora.Systems.Levels.BonusLevelController")
public:
    BonusLevelController() = default;

    engine::Routine LoadLevelAssetsAndConfiguration() override;
    engine::Routine UnLoadLevelAssetsAndConfiguration() override;
    engine::Transform* LoadedLevel() const { return loadedLevel.get(); }

protected:
    /// The first game scene of the scene service; engine::Error when it lists none.
    Scenes::SceneReference sceneReference() override;
    void Initialize() override { BaseLevelController::Initialize(); }

private:
    engine::Fresh<engine::Ref<engine::Transform>> loadedLevel;
};

}  // namespace Pellora::Systems::Levels
