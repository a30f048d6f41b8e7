#pragma once
#include <cstdint>

namespace engine {

/// Holds a frame loop to a target rate: Wait sleeps until the next frame is due. A loop that
/// falls behind by more than a frame starts counting afresh instead of rushing to catch up.
class FramePacer {
public:
    /// Seconds since an arbitrary start, from SDL's performance counter.
    static double Now();
    void Wait(int framesPerSecond);

private:
    double next_ = -1;
};

}  // namespace engine
