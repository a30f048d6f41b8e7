#pragma once
#include "engine/core/Component.h"
#include "game/flow/levels/LevelData.h"
#include "game/flow/levels/controllers/ISpawnManager.h"

namespace Pellora::Systems::Levels {

/// A spawn manager for template levels, placed in a loaded scene; the default level controller
/// finds every active one.
class LevelDataSpawnController : public engine::Component, public ISpawnManager<LevelData> {
    ENGINE_OBJECT(LevelDataSpawnController, engine::Component, "Pellora.Systems.Levels.LevelDataSpawnController")
public:
    LevelDataSpawnController() = default;
    void Spawn(LevelData* data) override = 0;
    void Desapwn() override = 0;
};

}  // namespace Pellora::Systems::Levels
