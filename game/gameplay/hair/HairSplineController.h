#pragma once
#include "engine/core/Component.h"
#include "engine/spline/Spline.h"
#include "game/gameplay/hair/Hair.h"

namespace Pellora::GamePlay::Events {
class CollectedHairEvent;
}

namespace Pellora::GamePlay {

/// Holds the parameters of a spiral of hair along a spline; it builds nothing.
class HairSplineController : public engine::Component {
    ENGINE_OBJECT(HairSplineController, engine::Component, "Pellora.GamePlay.HairSplineController")
public:
    void Describe(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    engine::Ref<engine::Spline> spline;
    engine::Ref<Hair> singleHairTemplate;
    int closenessIndex = 0;
    int pointCountForUnitHair = 0;
    float spiralRadius = 0;
    float straightPointDistance = 0;

private:
    void AddSpiralStack(const Events::CollectedHairEvent& e);
};

}  // namespace Pellora::GamePlay
