#pragma once
#include <memory>
#include <string_view>

#include "engine/platform/JsonReader.h"
#include "game/framework/BaseSystem.h"
#include "game/publishing/RemoteConfigurationDefaults.h"

namespace Pellora::Systems::Publishing {

// Values the publisher may tune: they start from the authored defaults asset (or the built-in
// defaults without one) and may be changed at run time.
class RemoteConfigurationSystem : public BaseSystem<RemoteConfigurationSystem> {
    ENGINE_OBJECT(RemoteConfigurationSystem, BaseSystem<RemoteConfigurationSystem>,
                  "Pellora.Systems.Publishing.RemoteConfigurationSystem")
public:
    static constexpr int DEFAULT_RATE_US_LEVEL = 2;

    void Describe(engine::FieldVisitor& v) override;
    void Initialize() override;

    /// The rate-us prompt is asked for when the highest level number is this plus one.
    int RateUsLevel() const { return rateUsLevel; }
    void SetRateUsLevel(int level) { rateUsLevel = level; }

    /// `json` parsed into a T; `defaultValue` when it is empty, not JSON or not a T.
    template <class T>
    static T TryGetJson(std::string_view json, T defaultValue) {
        return engine::JsonReader::TryGet<T>(json, std::move(defaultValue));
    }

    /// Authored; may be empty.
    std::shared_ptr<RemoteConfigurationDefaults> defaults;

private:
    int rateUsLevel = DEFAULT_RATE_US_LEVEL;
};

}  // namespace Pellora::Systems::Publishing
