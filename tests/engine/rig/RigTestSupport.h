/*
 * Shared helpers for the camera rig tests: one compares vectors with a tolerance, the other
 * creates a virtual camera ready for a test to use.
 */
#pragma once
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/rig/VirtualCamera.h"

namespace rig_tests {

// Checks each axis separately and without aborting, so one failure still shows the other axes.
inline void ExpectNear(const engine::Vector3& actual, const engine::Vector3& expected, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps) << "x";
    EXPECT_NEAR(actual.y, expected.y, eps) << "y";
    EXPECT_NEAR(actual.z, expected.z, eps) << "z";
}

/// A virtual camera without a body, standing where it is put.
inline engine::VirtualCamera* MakeCamera(engine::World& world, const char* name, int priority,
                                         const engine::Vector3& position = {0, 0, 0}) {
    engine::GameObject* go = world.CreateGameObject(name);
    go->transform()->SetPosition(position);
    // Adding the component enables the camera, so the order of MakeCamera calls decides ties
    // between equal priorities.
    auto* camera = go->AddComponent<engine::VirtualCamera>();
    camera->SetPriority(priority);
    return camera;
}

}  // namespace rig_tests
