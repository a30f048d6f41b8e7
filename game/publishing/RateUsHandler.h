#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/routine/Routine.h"

namespace Pellora::Systems::Levels {
class LevelSystem;
}
namespace Pellora::Systems::Publishing {
class RemoteConfigurationSystem;
}

namespace Pellora::RateUs {

class RequestRateUsEvent;

// Asks the platform's review service for its rating prompt right after the remotely configured
// level is first completed. Whether and how often the prompt shows is the platform's call; every
// request that meets the condition runs the whole flow again.
class RateUsHandler : public engine::Component {
    ENGINE_OBJECT(RateUsHandler, engine::Component, "Pellora.RateUs.RateUsHandler")
public:
    RateUsHandler() = default;
    void Describe(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    /// The review flow when the highest level number is the rate-us level plus one.
    void RequestRateUsPanel();
    /// The review flow without the level condition.
    void TryToShow();

private:
    void OnRequestRateUs(const RequestRateUsEvent& e);
    engine::Routine ReviewFlow();

    engine::Fresh<engine::Ref<Systems::Publishing::RemoteConfigurationSystem>> _remoteConfigurationSystem;
    engine::Fresh<engine::Ref<Systems::Levels::LevelSystem>> _levelSystem;
};

}  // namespace Pellora::RateUs
