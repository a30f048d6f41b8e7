#include "engine/backend/desktop/FramePacer.h"

#include <SDL.h>

namespace engine {

double FramePacer::Now() {
    static const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    return static_cast<double>(SDL_GetPerformanceCounter()) / frequency;
}

void FramePacer::Wait(int framesPerSecond) {
    if (framesPerSecond <= 0) return;
    double period = 1.0 / framesPerSecond;
    double now = Now();
    if (next_ < 0 || now - next_ > period) next_ = now;
    next_ += period;
    // Sleep the bulk, spin the last millisecond: SDL_Delay is only as exact as the scheduler.
    while (true) {
        double left = next_ - Now();
        if (left <= 0) break;
        if (left > 0.002) SDL_Delay(static_cast<Uint32>((left - 0.001) * 1000));
    }
}

}  // namespace engine
