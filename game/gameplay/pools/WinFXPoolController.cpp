/*
 * Spawns the authored win effect through the pooling base, which tracks the copy so that it can be
 * given back later, singly or with all the others.
 */
#include "game/gameplay/pools/WinFXPoolController.h"

namespace Pellora::Systems::InGamePoolSystem {

ENGINE_REGISTER(WinFXPoolController)

void WinFXPoolController::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("winFXTemplate", winFXTemplate);
}

engine::ParticleSystem* WinFXPoolController::SetWinFx(const engine::Vector3& position,
                                                      const engine::Quaternion& rotation) {
    return Spawn(winFXTemplate.get(), position, rotation);
}

}  // namespace Pellora::Systems::InGamePoolSystem
