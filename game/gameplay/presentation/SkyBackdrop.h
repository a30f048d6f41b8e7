#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ParentPose.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"

namespace Pellora::GamePlay {

/// The sky: a wall of thin unlit bands `distance` ahead of `target` (the camera), level with its
/// eye, shading from `horizonColor` at and below the horizon to `topColor` at `topElevation`
/// degrees. Bands a few pixels high make the gradient look smooth without a shader of its own,
/// and the horizon colour is the scene's fog colour, so distant ground fades into it.
class SkyBackdrop : public engine::Component {
    ENGINE_OBJECT(SkyBackdrop, engine::Component, "Pellora.GamePlay.SkyBackdrop")
public:
    void Describe(engine::FieldVisitor& v) override;
    void Awake() override;
    void LateUpdate() override;

    engine::Ref<engine::Transform> target;
    engine::Color topColor{0.35f, 0.62f, 0.9f, 1};
    engine::Color horizonColor{0.86f, 0.92f, 0.96f, 1};
    float distance = 160;
    float width = 600;
    float bottomElevation = -20;
    float topElevation = 60;
    int bands = 48;

private:
    std::vector<std::shared_ptr<engine::Material>> materials;
    engine::ParentPose pose;  // placed every frame
};

}  // namespace Pellora::GamePlay
