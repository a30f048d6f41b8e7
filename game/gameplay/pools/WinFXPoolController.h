#pragma once
#include "engine/core/Fields.h"
#include "engine/render/ParticleSystem.h"
#include "game/gameplay/pools/BaseInGamePoolController.h"

namespace Pellora::Systems::InGamePoolSystem {

/// The win effect, pooled; registered with the in-game pool service while enabled.
class WinFXPoolController : public BaseInGamePoolController<engine::ParticleSystem> {
    ENGINE_OBJECT(WinFXPoolController, BaseInGamePoolController<engine::ParticleSystem>,
                  "Pellora.Systems.InGamePoolSystem.WinFXPoolController")
public:
    void Describe(engine::FieldVisitor& v) override;
    void Initialize() override { BaseInGamePoolController::Initialize(); }
    void DeInitialize() override { BaseInGamePoolController::DeInitialize(); }

    /// A copy of the win effect at that world position and rotation.
    engine::ParticleSystem* SetWinFx(const engine::Vector3& position, const engine::Quaternion& rotation);

    /// Authored: a particle effect template.
    engine::Ref<engine::ParticleSystem> winFXTemplate;
};

}  // namespace Pellora::Systems::InGamePoolSystem
