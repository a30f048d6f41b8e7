#pragma once
#include <string>

#include "engine/content/DataAsset.h"
#include "game/flow/levels/ClassTypeReference.h"
#include "game/flow/levels/ILevel.h"

namespace engine {
struct TemplateReference;
}

namespace Pellora::Systems::Levels {

/// A level asset: its identifier and the controller class that loads it (by default
/// DefaultLevelController), resolved when the asset is loaded.
class BaseLevel : public engine::DataAsset, public ILevel {
    ENGINE_OBJECT(BaseLevel, engine::DataAsset, "Pellora.Systems.Levels.BaseLevel")
public:
    BaseLevel();
    void Describe(engine::FieldVisitor& v) override;
    void OnValidate() override;

    const engine::TypeInfo* LevelControllerType() const override { return levelControllerType.Type(); }
    const std::string& ID() const override { return id; }
    void SetID(std::string value) override { id = std::move(value); }
    /// The template of the level's content, loaded while the level is played; null for a level
    /// class without one.
    virtual engine::TemplateReference* ContentTemplate() { return nullptr; }

    ClassTypeReference levelControllerType;
    std::string id;
};

}  // namespace Pellora::Systems::Levels
