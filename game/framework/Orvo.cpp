#include "game/framework/Orvo.h"

#include "game/framework/EventManager.h"

namespace Pellora {

ENGINE_REGISTER(Orvo)

namespace {
// Lives and dies with the world whose host saw the shut-down begin.
struct LeftOnTheBus : engine::WorldModule {
    explicit LeftOnTheBus(engine::World&) {}
    ~LeftOnTheBus() override { EventManager::ForgetDeadHandlers(); }
};
}  // namespace

void Orvo::OnDestroy() {
    SingletonComponent::OnDestroy();
    if (IsShuttingDown(world())) world().Module<LeftOnTheBus>();
}

void Orvo::OnApplicationQuit() {
    SingletonComponent::OnApplicationQuit();
    world().Module<LeftOnTheBus>();
}

}  // namespace Pellora
