#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/render/Material.h"
#include "game/gameplay/SharedMaterialColors.h"

namespace Pellora::GamePlay::Events {
class CollectedHairEvent;
}

namespace Pellora::GamePlay {

/// Recolours the shared hair materials when a pickup of another colour is collected, so every
/// piece, cut or not, shows the new colour at once. The colours the materials had when the
/// controller was made are put back when it goes.
class HairColorController : public engine::Component {
    ENGINE_OBJECT(HairColorController, engine::Component, "Pellora.GamePlay.HairColorController")
public:
    HairColorController() = default;
    void Describe(engine::FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void ChangeColor(engine::Color baseColor, engine::Color emissionColor);
    const engine::Color& CurrentHairColor() const { return currentHairColor; }

    std::vector<std::shared_ptr<engine::Material>> hairMaterials;

private:
    void OnCollectedHair(const Events::CollectedHairEvent& e);

    engine::Fresh<engine::Color, 0, 0, 0, 0> currentHairColor;

    engine::Fresh<SharedMaterialColors> authoredColors;
};

}  // namespace Pellora::GamePlay
