/*
 * Starts the platform's review flow, either on a request event that passes a level test or
 * directly through TryToShow. The work runs as a routine in two steps, first asking for review
 * info and then launching the prompt with it; an error in either is logged and ends the attempt.
 */
#include "game/publishing/RateUsHandler.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "game/flow/levels/LevelSystem.h"
#include "game/framework/EventManager.h"
#include "game/framework/events/RateUsEvents.h"
#include "game/publishing/RemoteConfigurationSystem.h"

ENGINE_REGISTER(Pellora::RateUs::RateUsHandler)

namespace Pellora::RateUs {

void RateUsHandler::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v.Method<&RateUsHandler::TryToShow>("TryToShow");
}

void RateUsHandler::OnEnable() {
    EventManager::RegisterHandler(HandlerOf<&RateUsHandler::OnRequestRateUs>(this));
}

void RateUsHandler::OnDisable() {
    EventManager::UnregisterHandler(HandlerOf<&RateUsHandler::OnRequestRateUs>(this));
}

void RateUsHandler::OnRequestRateUs(const RequestRateUsEvent&) { RequestRateUsPanel(); }

void RateUsHandler::RequestRateUsPanel() {
    if (!_remoteConfigurationSystem)
        _remoteConfigurationSystem = Orvo::GetSystem<Systems::Publishing::RemoteConfigurationSystem>();
    if (!_levelSystem) _levelSystem = Orvo::GetSystem<Systems::Levels::LevelSystem>();
    // An exact match: with a rate-us level of 2 it passes only while the highest level number is
    // 3, so at 4 the request does nothing.
    if (_levelSystem->HighestLevelNumber() - 1 == _remoteConfigurationSystem->RateUsLevel()) TryToShow();
}

void RateUsHandler::TryToShow() {
    // Reachable while disabled, since it is public and described by name, whereas the event
    // handler is registered only between OnEnable and OnDisable.
    if (!isActiveAndEnabled()) {
        engine::Log::Warningf("RateUsHandler '{}' is not active: no review flow is started", gameObject()->name());
        return;
    }
    StartRoutine(ReviewFlow());
}

engine::Routine RateUsHandler::ReviewFlow() {
    engine::ReviewManager manager = engine::Platform::Of(world()).CreateReviewManager();
    engine::ReviewOperation<engine::ReviewInfo> request = manager.RequestReviewFlow();
    // The lambda holds a pointer to a local, which stays valid because the coroutine frame keeps
    // it alive across the suspension.
    co_await engine::Wait::Until([op = &request] { return op->IsDone(); });
    if (request.Error() != engine::ReviewErrorCode::NoError) {
        engine::Log::Error("Error while getting review flow: " + engine::ReviewErrorCodeName(request.Error()));
        co_return;
    }
    engine::ReviewOperation<engine::ReviewLaunched> launch = manager.LaunchReviewFlow(request.GetResult());
    co_await engine::Wait::Until([op = &launch] { return op->IsDone(); });
    if (launch.Error() != engine::ReviewErrorCode::NoError)
        engine::Log::Error("Error while getting launch flow: " + engine::ReviewErrorCodeName(launch.Error()));
}

}  // namespace Pellora::RateUs
