#include "game/framework/Orvo.h"

namespace Pellora {

ENGINE_REGISTER(Orvo)

std::unordered_map<const engine::TypeInfo*, engine::RefBase>& Orvo::systems() {
    static std::unordered_map<const engine::TypeInfo*, engine::RefBase> registry;
    return registry;
}

void Orvo::ResetForTests() {
    systems().clear();
    SingletonComponent<Orvo>::ResetForTests();
}

}  // namespace Pellora
