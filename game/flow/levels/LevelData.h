#pragma once
#include <memory>

#include "engine/content/Template.h"
#include "engine/content/TemplateReference.h"
#include "game/flow/levels/BaseLevel.h"

namespace Pellora::Systems::Levels {

/// A level whose content is one template, spawned by the spawn managers of the game scene. The
/// template is parsed when the level starts (LevelSystem loads it) and released when the level is
/// unloaded, so the level list costs no more with hundreds of levels than with a dozen.
class LevelData : public BaseLevel {
    ENGINE_OBJECT(LevelData, BaseLevel, "Pellora.Systems.Levels.LevelData")
public:
    void Describe(engine::FieldVisitor& v) override;
    /// Null while the template is not loaded.
    const std::shared_ptr<engine::Template>& LevelTemplate() const { return levelTemplate.Loaded(); }
    engine::TemplateReference* ContentTemplate() override { return &levelTemplate; }

    engine::TemplateReference levelTemplate;
};

/// A level loaded by BonusLevelController, not by the game scene's spawn managers. Its content is
/// its own `levelTemplate`; without one only the bare game scene loads, with no player to play.
class BonusLevelData : public BaseLevel {
    ENGINE_OBJECT(BonusLevelData, BaseLevel, "Pellora.Systems.Levels.BonusLevelData")
public:
    BonusLevelData();
    void Describe(engine::FieldVisitor& v) override;
    /// Null while the template is not loaded.
    const std::shared_ptr<engine::Template>& LevelTemplate() const { return levelTemplate.Loaded(); }
    engine::TemplateReference* ContentTemplate() override { return &levelTemplate; }

    engine::TemplateReference levelTemplate;
};

}  // namespace Pellora::Systems::Levels
