#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/ParentPose.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace Pellora::GamePlay {

/// The sky: a flat unlit wall `distance` ahead of `target` (the camera), level with its eye,
/// shading from `horizonColor` at and below the horizon to `topColor` at `topElevation` degrees.
/// It is one mesh with a row of two vertices (left, right) at each of `bands` + 1 elevations and
/// the gradient's colour on each vertex, so the colour shades smoothly between rows with no seam,
/// and the whole sky is one renderer that moves with the camera. The horizon colour is the scene's
/// fog colour, so distant ground fades into it.
///
/// Known limit: the wall follows the camera's position, not its turn; `width` must cover the
/// widest view the camera turns to, or its ends show.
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
    int bands = 48;  ///< rows of the gradient between the bottom and the top

    /// The colour the sky has `elevation` degrees above the horizon.
    engine::Color ColorAt(float elevation) const;
    /// Null before Awake.
    const engine::Mesh* mesh() const { return mesh_.get(); }

private:
    std::shared_ptr<engine::Mesh> mesh_;
    std::shared_ptr<engine::Material> material_;
    engine::ParentPose pose;  // placed every frame
};

}  // namespace Pellora::GamePlay
