#include "game/ui/popups/GameOpenLoading.h"

#include <cmath>
#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/framework/EventManager.h"
#include "game/framework/events/GameOpenLoadingEvents.h"
#include "game/framework/events/SceneEvents.h"

ENGINE_REGISTER(Pellora::UI::GameOpenLoadings::GameOpenLoading)

namespace Pellora::UI::GameOpenLoadings {

namespace {
/// Half to the even neighbour, as the bar's label rounds.
int RoundPercentage(float value) { return static_cast<int>(std::nearbyint(value * 100.0f)); }
}  // namespace

void GameOpenLoading::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("slider", slider);
    v("percentageText", percentageText);
    v("currentPercentageLimit", currentPercentageLimit);
}

void GameOpenLoading::OnEnable() {
    if (!slider) engine::Log::Errorf("GameOpenLoading '{}': slider is not set; the bar will not move", gameObject()->name());
    if (!percentageText)
        engine::Log::Errorf("GameOpenLoading '{}': percentageText is not set; no percentage is shown",
                            gameObject()->name());
    ChangeValue(0);
    StartRoutine(Progress());
    EventManager::RegisterHandler(HandlerOf<&GameOpenLoading::OnGameSceneLoaded>(this));
    EventManager::RegisterHandler(HandlerOf<&GameOpenLoading::OnSetPercentage>(this));
}

void GameOpenLoading::OnDisable() {
    EventManager::UnregisterHandler(HandlerOf<&GameOpenLoading::OnGameSceneLoaded>(this));
    EventManager::UnregisterHandler(HandlerOf<&GameOpenLoading::OnSetPercentage>(this));
}

void GameOpenLoading::ChangeValue(float value) {
    if (slider) slider->SetValue(value);
    currentPercentage = RoundPercentage(value);
    if (percentageText) percentageText->text = fmt::format("{}%", currentPercentage);
}

engine::Routine GameOpenLoading::Progress() {
    // Steps are counted, not summed, so that step n is exactly n × 5 %.
    int steps = 0;
    for (;;) {
        float value = steps * STEP_INTERVAL / FILL_DURATION;
        // A step is taken only when it stays within the ceiling and the full bar: the bar never
        // passes a ceiling that is not a multiple of 5, and never goes back when one is lowered.
        if (value <= 1.0f && RoundPercentage(value) <= currentPercentageLimit) {
            ChangeValue(value);
            ++steps;
        }
        co_await engine::Wait::RealSeconds(STEP_INTERVAL);
    }
}

engine::Routine GameOpenLoading::RemoveAfterDelay() {
    co_await engine::Wait::Seconds(REMOVE_DELAY);
    world().Destroy(gameObject());
}

void GameOpenLoading::OnSetPercentage(const SetGameOpenLoadingPercentageEvent& e) {
    currentPercentageLimit = e.Percentage();
}

void GameOpenLoading::OnGameSceneLoaded(const Systems::Scenes::Events::GameSceneLoadedEvent&) {
    StopAllRoutines();
    ChangeValue(1);
    StartRoutine(RemoveAfterDelay());
}

}  // namespace Pellora::UI::GameOpenLoadings
