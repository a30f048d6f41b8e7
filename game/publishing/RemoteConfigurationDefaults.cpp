/*
 * Makes the rate-us level a described field named RateUsLevel, so the authored asset can set it.
 */
#include "game/publishing/RemoteConfigurationDefaults.h"

ENGINE_REGISTER(Pellora::Systems::Publishing::RemoteConfigurationDefaults)

namespace Pellora::Systems::Publishing {

void RemoteConfigurationDefaults::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("RateUsLevel", RateUsLevel);
}

}  // namespace Pellora::Systems::Publishing
