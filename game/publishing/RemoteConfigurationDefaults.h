#pragma once
#include "engine/content/DataAsset.h"
#include "engine/core/Fields.h"

namespace Pellora::Systems::Publishing {

/// The values the remote-configuration service starts from, as the publisher last tuned them.
class RemoteConfigurationDefaults : public engine::DataAsset {
    ENGINE_OBJECT(RemoteConfigurationDefaults, engine::DataAsset, "Pellora.Systems.Publishing.RemoteConfigurationDefaults")
public:
    void Describe(engine::FieldVisitor& v) override;

    /// The rate-us prompt is asked for right after this level is first completed.
    int RateUsLevel = 2;
};

}  // namespace Pellora::Systems::Publishing
