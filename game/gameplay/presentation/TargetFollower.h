#pragma once
#include "engine/core/Component.h"
#include "engine/core/ParentPose.h"
#include "engine/core/Transform.h"

namespace Pellora::GamePlay {

/// Keeps its object at `target`'s X and Z plus `offset`. Its height is that of the lowest piece of
/// `column` (its last child) while the column has pieces, else the target's own when `followY`,
/// else 0 — plus `offset.y`. Blob shadows and the pickup burst ride on it under the character, so
/// they sit where the column meets the track however tall it is; the sky rides on the camera.
class TargetFollower : public engine::Component {
    ENGINE_OBJECT(TargetFollower, engine::Component, "Pellora.GamePlay.TargetFollower")
public:
    void Describe(engine::FieldVisitor& v) override;
    void OnEnable() override { Follow(); }
    void LateUpdate() override { Follow(); }
    void Follow();

    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Transform> column;
    bool followY = false;
    engine::Vector3 offset{0, 0, 0};

private:
    engine::ParentPose pose;  // placed every frame
};

}  // namespace Pellora::GamePlay
