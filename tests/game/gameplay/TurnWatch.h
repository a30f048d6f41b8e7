#pragma once
#include <cmath>

#include "engine/core/Transform.h"

namespace gameplay_tests {

// Follows a transform's turn about the vertical frame by frame: the angle turned through in all
// (whole turns count, where an end angle alone cannot tell 90 from 450) and when it first and last
// moved. A frame's step is taken the short way round, so no step may pass half a turn.
struct TurnWatch {
    engine::Transform* t;
    float last, turned = 0, started = -1, stopped = -1;

    explicit TurnWatch(engine::Transform* watched) : t(watched), last(Yaw(watched)) {}
    static float Yaw(const engine::Transform* at) {
        engine::Vector3 f = at->forward();
        return std::atan2(f.x, f.z) * 57.2957795f;
    }
    /// After each frame; `now` in seconds.
    void Frame(float now) {
        float yaw = Yaw(t);
        float step = std::remainder(yaw - last, 360.0f);
        last = yaw;
        if (std::abs(step) < 1e-3f) return;
        if (started < 0) started = now;
        stopped = now;
        turned += step;
    }
};

}  // namespace gameplay_tests
