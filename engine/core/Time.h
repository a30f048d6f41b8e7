#pragma once
#include <cstdint>

namespace engine {

/// Sampled once per frame by the World.
struct TimeState {
    float deltaTime = 0;          ///< scaled seconds of this frame
    float unscaledDeltaTime = 0;  ///< real seconds of this frame
    double time = 0;              ///< scaled seconds since the world began
    double unscaledTime = 0;
    float timeScale = 1;
    uint32_t frameCount = 0;
    int targetFrameRate = -1;     ///< -1: the backend's default
    float maximumDeltaTime = 1.0f / 3.0f;
};

/// The current world's time, for components.
struct Time {
    static const TimeState& State();
    static float deltaTime() { return State().deltaTime; }
    static float unscaledDeltaTime() { return State().unscaledDeltaTime; }
    static float time() { return static_cast<float>(State().time); }
    static float unscaledTime() { return static_cast<float>(State().unscaledTime); }
    static float timeScale() { return State().timeScale; }
    static void SetTimeScale(float s);
    static uint32_t frameCount() { return State().frameCount; }
    static int targetFrameRate() { return State().targetFrameRate; }
    static void SetTargetFrameRate(int fps);
};

}  // namespace engine
