/*
 * Forwards time reads and writes to the current world's own time state, so a world must be
 * current.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/World.h"

namespace engine {
const TimeState& Time::State() { return World::Current().time(); }
void Time::SetTimeScale(float s) { World::Current().time().timeScale = std::max(0.0f, s); }
void Time::SetTargetFrameRate(int fps) { World::Current().time().targetFrameRate = fps; }
}  // namespace engine
