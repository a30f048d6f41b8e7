#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/tween/TweenManager.h"
#include "support/TestWorld.h"

namespace tween_tests {

// Frames of a quarter second keep every tween time exact in binary floating point.
constexpr float kStep = 0.25f;

struct TweenFixture : ::testing::Test {
    testing_support::TestWorld tw;
    engine::TweenManager& tweens = tw.world.Module<engine::TweenManager>();
    std::vector<std::string> events;

    engine::Transform* NewTransform(const char* name = "target") { return engine::GameObject::Create(name)->transform(); }
    void Tick(int frames = 1, float dt = kStep) { tw.Tick(frames, dt); }
    /// A callback that notes "what@frame".
    engine::TweenCallback Note(std::string what) {
        return [this, what] { events.push_back(what + "@" + std::to_string(engine::Time::frameCount())); };
    }
};

}  // namespace tween_tests
