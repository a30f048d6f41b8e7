/*
 * Registers for collected hair while enabled and carries authored spiral settings that Describe
 * exposes. The handler only queries the spline, so a pickup changes neither the settings nor any
 * piece of hair.
 */
#include "game/gameplay/hair/HairSplineController.h"

#include "game/framework/EventManager.h"
#include "game/framework/events/GamePlayEvents.h"

ENGINE_REGISTER(Pellora::GamePlay::HairSplineController)

namespace Pellora::GamePlay {

void HairSplineController::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("spline", spline);
    v("singleHairTemplate", singleHairTemplate);
    v("closenessIndex", closenessIndex);
    v("pointCountForUnitHair", pointCountForUnitHair);
    v("spiralRadius", spiralRadius);
    v("straightPointDistance", straightPointDistance);
}

void HairSplineController::OnEnable() {
    EventManager::RegisterHandler(HandlerOf<&HairSplineController::AddSpiralStack>(this));
}
void HairSplineController::OnDisable() {
    EventManager::UnregisterHandler(HandlerOf<&HairSplineController::AddSpiralStack>(this));
}

void HairSplineController::AddSpiralStack(const Events::CollectedHairEvent&) {
    // The spline is optional, and the cast marks the count as deliberately discarded.
    if (spline) (void)spline->pointCount();
}

}  // namespace Pellora::GamePlay
