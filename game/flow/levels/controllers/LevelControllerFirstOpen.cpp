#include "game/flow/levels/controllers/LevelControllerFirstOpen.h"

#include <unordered_set>

namespace Pellora::Systems::Levels {

namespace {
std::unordered_set<const engine::TypeInfo*>& Opened() {
    static std::unordered_set<const engine::TypeInfo*> opened;
    return opened;
}
}  // namespace

bool LevelControllerFirstOpen::IsSet(const engine::TypeInfo& controllerClass) {
    return Opened().count(&controllerClass) == 0;
}
void LevelControllerFirstOpen::Clear(const engine::TypeInfo& controllerClass) { Opened().insert(&controllerClass); }
void LevelControllerFirstOpen::ResetForTests() { Opened().clear(); }

}  // namespace Pellora::Systems::Levels
