#pragma once
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace testing_support {

/// A world with its log captured, ticked in fixed steps.
struct TestWorld {
    engine::CaptureSink log;
    engine::World world;
    TestWorld() { engine::Log::AddSink(&log); }
    ~TestWorld() { engine::Log::RemoveSink(&log); }
    void Tick(int frames = 1, float dt = 1.0f / 60) {
        for (int i = 0; i < frames; ++i) world.Tick(dt);
    }
    void TickSeconds(float seconds, float dt = 1.0f / 60) {
        int n = static_cast<int>(seconds / dt + 0.5f);
        Tick(n, dt);
    }
};

}  // namespace testing_support
