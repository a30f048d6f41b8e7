#pragma once
#include "engine/routine/Routine.h"
#include "game/framework/BaseSystem.h"

namespace Pellora::Systems::TimeScale {

// The engine's global time scale, set for good or as a slow-motion moment that ends by itself
// after a span of real time (so the slowed game time does not stretch it).
class TimeScaleSystem : public BaseSystem<TimeScaleSystem> {
    ENGINE_OBJECT(TimeScaleSystem, BaseSystem<TimeScaleSystem>, "Pellora.Systems.TimeScale.TimeScaleSystem")
public:
    void SetTimeScale(float timeScale);
    /// `slowScale` now, and 1 again `delay` seconds of real time later; a second call replaces the first.
    void SetSlower(float slowScale, float delay);

private:
    engine::Routine RestoreAfter(float delay);

    engine::RoutineHandle slowRoutine;
};

}  // namespace Pellora::Systems::TimeScale
