#include "game/gameplay/hair/HairColorController.h"

#include "game/framework/EventManager.h"
#include "game/framework/events/GamePlayEvents.h"
#include "game/gameplay/TagManager.h"
#include "game/gameplay/hair/CollectibleHair.h"

ENGINE_REGISTER(Pellora::GamePlay::HairColorController)

namespace Pellora::GamePlay {

void HairColorController::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("hairMaterials", hairMaterials);
}

void HairColorController::Awake() {
    authoredColors.clear();
    for (const auto& material : hairMaterials) {
        if (material)
            authoredColors.push_back({material->color, material->GetColor(TagManager::RubyShaderEmissionProperty)});
        else
            authoredColors.push_back({});
    }
}

void HairColorController::OnDestroy() {
    for (size_t i = 0; i < hairMaterials.size() && i < authoredColors.size(); ++i) {
        if (!hairMaterials[i]) continue;
        hairMaterials[i]->color = authoredColors[i].base;
        hairMaterials[i]->SetColor(TagManager::RubyShaderEmissionProperty, authoredColors[i].emission);
    }
}

void HairColorController::OnEnable() { EventManager::RegisterHandler(Handler(this, &HairColorController::OnCollectedHair)); }
void HairColorController::OnDisable() { EventManager::UnregisterHandler(Handler(this, &HairColorController::OnCollectedHair)); }

void HairColorController::OnCollectedHair(const Events::CollectedHairEvent& e) {
    if (!e.collectedHair) return;
    engine::Color color = e.collectedHair->HairColor();
    if (color != currentHairColor) ChangeColor(color, e.collectedHair->HairEmisionColor());
}

void HairColorController::ChangeColor(engine::Color baseColor, engine::Color emissionColor) {
    currentHairColor = baseColor;
    for (const auto& material : hairMaterials) {
        if (!material) continue;
        material->color = baseColor;
        material->SetColor(TagManager::RubyShaderEmissionProperty, emissionColor);
    }
    EventManager::Send(Events::HairColorChangedEvent::Create(baseColor, emissionColor));
}

}  // namespace Pellora::GamePlay
