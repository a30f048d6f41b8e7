#pragma once
#include "engine/core/Fresh.h"
#include "engine/core/Transform.h"
#include "game/flow/levels/controllers/LevelDataSpawnController.h"

namespace Pellora::GamePlay {

/// The game scene's spawn manager: instantiates the level template at the origin and rebuilds
/// the track's spline mesh at once, so that the track exists in the level's first frame.
class LevelLoader : public Systems::Levels::LevelDataSpawnController {
    ENGINE_OBJECT(LevelLoader, Systems::Levels::LevelDataSpawnController, "Pellora.GamePlay.LevelLoader")
public:
    LevelLoader() = default;

    void Spawn(Systems::Levels::LevelData* data) override;
    void Desapwn() override;
    engine::Transform* LoadedLevel() const { return loadedLevel.get(); }

private:
    // A frame sends a few events of one type at most, and holders let go within the frame.
    static constexpr size_t kPayloadsPerType = 4;
    void ReserveForLevel();
    engine::Fresh<engine::Ref<engine::Transform>> loadedLevel;
};

}  // namespace Pellora::GamePlay
