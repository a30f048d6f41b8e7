/*
 * Copies the rate-us level out of the defaults asset during Initialize, so a value set earlier
 * through SetRateUsLevel is overwritten when an asset is present.
 */
#include "game/publishing/RemoteConfigurationSystem.h"

ENGINE_REGISTER(Pellora::Systems::Publishing::RemoteConfigurationSystem)

namespace Pellora::Systems::Publishing {

void RemoteConfigurationSystem::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("defaults", defaults);
}

void RemoteConfigurationSystem::Initialize() {
    BaseSystem::Initialize();
    if (defaults) rateUsLevel = defaults->RateUsLevel;
}

}  // namespace Pellora::Systems::Publishing
