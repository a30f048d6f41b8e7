/*
 * Routes a service's defaults, loading and saving to the save service, keyed by the service type's
 * full name.
 */
#include "game/framework/BaseSystem.h"

#include "game/framework/SaveSystem.h"

namespace Pellora::detail {

using Systems::SaveSystem;

void SaveDefaultsOf(ISavable& source, const engine::TypeInfo& type) {
    // During the save service's own Init this finds that same instance, since registration comes
    // first.
    if (SaveSystem* save = Orvo::GetSystem<SaveSystem>()) save->SaveDefaults(&source, type.fullName);
}

void LoadOf(ISavable& target, const engine::TypeInfo& type) {
    if (SaveSystem* save = Orvo::GetSystem<SaveSystem>()) save->Load(&target, type.fullName);
}

void SaveOf(ISavable& source, const engine::TypeInfo& type) {
    if (SaveSystem* save = Orvo::GetSystem<SaveSystem>()) save->Save(&source, type.fullName);
}

void SaveIfSaveSystemLives(ISavable& source, const engine::TypeInfo& type) {
    // GetSystem here could create a new save service in the middle of teardown.
    if (SaveSystem* save = Orvo::FindSystem<SaveSystem>()) save->Save(&source, type.fullName);
}

}  // namespace Pellora::detail
