#pragma once
#include <memory>

#include "engine/content/Template.h"
#include "game/flow/levels/BaseLevel.h"

namespace Pellora::Systems::Levels {

/// A level whose content is one template, spawned by the spawn managers of the game scene.
class LevelData : public BaseLevel {
    ENGINE_OBJECT(LevelData, BaseLevel, "Pellora.Systems.Levels.LevelData")
public:
    void Describe(engine::FieldVisitor& v) override;
    const std::shared_ptr<engine::Template>& LevelTemplate() const { return levelTemplate; }

    std::shared_ptr<engine::Template> levelTemplate;
};

/// A level loaded by BonusLevelController, not by the game scene's spawn managers. Its content is
/// its own `levelTemplate`; without one only the bare game scene loads, with no player to play.
class BonusLevelData : public BaseLevel {
    ENGINE_OBJECT(BonusLevelData, BaseLevel, "Pellora.Systems.Levels.BonusLevelData")
public:
    BonusLevelData();
    void Describe(engine::FieldVisitor& v) override;
    const std::shared_ptr<engine::Template>& LevelTemplate() const { return levelTemplate; }

    std::shared_ptr<engine::Template> levelTemplate;
};

}  // namespace Pellora::Systems::Levels
