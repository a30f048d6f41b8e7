/*
 * Remembers, per world, which controller classes have already loaded, so the flag is kept
 * inverted: a class absent from the set still counts as set, and a world without this state
 * reports every flag set.
 */
#include "game/flow/levels/controllers/LevelControllerFirstOpen.h"

#include <unordered_set>

#include "engine/core/World.h"

namespace Pellora::Systems::Levels {

namespace {
struct Opened {
    std::unordered_set<const engine::TypeInfo*> classes;
};
}  // namespace

bool LevelControllerFirstOpen::IsSet(const engine::TypeInfo& controllerClass) {
    const Opened* opened = engine::World::HasCurrent() ? engine::World::Current().FindState<Opened>() : nullptr;
    return !opened || opened->classes.count(&controllerClass) == 0;
}
void LevelControllerFirstOpen::Clear(const engine::TypeInfo& controllerClass) {
    engine::World::Current().State<Opened>().classes.insert(&controllerClass);
}

}  // namespace Pellora::Systems::Levels
