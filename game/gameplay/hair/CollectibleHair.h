#pragma once
#include "engine/core/Component.h"
#include "engine/render/MeshRenderer.h"
#include "game/gameplay/hair/ICollectable.h"

namespace Pellora::GamePlay {

/// A hair pickup on the track: the player's touch announces it and removes it. Its colours are
/// those of its renderer's material.
class CollectibleHair : public engine::Component, public ICollectable {
    ENGINE_OBJECT(CollectibleHair, engine::Component, "Pellora.GamePlay.CollectibleHair")
public:
    void Describe(engine::FieldVisitor& v) override;
    void OnTriggerEnter(engine::Collider* other) override;
    /// Sends CollectedHairEvent with itself, then destroys its object (at the end of the frame).
    void Collect() override;

    /// Transparent black without a renderer or material.
    engine::Color HairColor() const;
    engine::Color HairEmisionColor() const;

    engine::Ref<engine::MeshRenderer> meshRenderer;

private:
    bool collected = false;
};

}  // namespace Pellora::GamePlay
