/*
 * Sets the global time scale; slow motion is a set followed by a routine that restores 1.
 */
#include "game/flow/time/TimeScaleSystem.h"

#include "engine/core/Time.h"

ENGINE_REGISTER(Pellora::Systems::TimeScale::TimeScaleSystem)

namespace Pellora::Systems::TimeScale {

void TimeScaleSystem::SetTimeScale(float timeScale) { engine::Time::SetTimeScale(timeScale); }

void TimeScaleSystem::SetSlower(float slowScale, float delay) {
    // Otherwise the earlier routine could restore 1 in the middle of the new slow span.
    if (slowRoutine) StopRoutine(slowRoutine);
    SetTimeScale(slowScale);
    slowRoutine = StartRoutine(RestoreAfter(delay));
}

engine::Routine TimeScaleSystem::RestoreAfter(float delay) {
    co_await engine::Wait::RealSeconds(delay);
    SetTimeScale(1);
}

}  // namespace Pellora::Systems::TimeScale
