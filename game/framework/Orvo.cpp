#include "game/framework/Orvo.h"

#include "game/framework/EventManager.h"

namespace Pellora {

ENGINE_REGISTER(Orvo)

std::unordered_map<const engine::TypeInfo*, engine::RefBase>& Orvo::systems() {
    static std::unordered_map<const engine::TypeInfo*, engine::RefBase> registry;
    return registry;
}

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

void Orvo::ResetForTests() {
    systems().clear();
    SingletonComponent<Orvo>::ResetForTests();
}

}  // namespace Pellora
