/*
 * Keeps a set of shared materials in the colour of the last differing pickup. Awake saves the
 * authored colours, collection events change them while the controller is enabled, and OnDestroy
 * restores them.
 */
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
    // Has to run before the first ChangeColor, or a collected colour would be kept as the authored
    // one.
    for (const auto& material : hairMaterials) authoredColors.Remember(material);
}

void HairColorController::OnDestroy() {
    authoredColors.Restore();
}

void HairColorController::OnEnable() {
    EventManager::RegisterHandler(HandlerOf<&HairColorController::OnCollectedHair>(this));
}
void HairColorController::OnDisable() {
    EventManager::UnregisterHandler(HandlerOf<&HairColorController::OnCollectedHair>(this));
}

void HairColorController::OnCollectedHair(const Events::CollectedHairEvent& e) {
    if (!e.collectedHair) return;
    engine::Color color = e.collectedHair->HairColor();
    // Only the base colour decides; a pickup that differs in emission alone changes nothing.
    if (color != currentHairColor) ChangeColor(color, e.collectedHair->HairEmisionColor());
}

void HairColorController::ChangeColor(engine::Color baseColor, engine::Color emissionColor) {
    currentHairColor = baseColor;
    for (const auto& material : hairMaterials) {
        if (!material) continue;
        material->color = baseColor;
        material->SetColor(TagManager::RubyShaderEmissionProperty, emissionColor);
    }
    // Sent last, so a listener finds the materials and CurrentHairColor already updated.
    EventManager::Send(Events::HairColorChangedEvent::Create(baseColor, emissionColor));
}

}  // namespace Pellora::GamePlay
