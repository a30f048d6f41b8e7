#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/Math.h"

using namespace engine;

namespace {
// The rotation written out with glm alone: what Euler() must give, to the bit, however it
// shortens the work.
Quaternion Reference(const Vector3& d) {
    Quaternion qx = glm::angleAxis(d.x * math::Deg2Rad, Vector3{1, 0, 0});
    Quaternion qy = glm::angleAxis(d.y * math::Deg2Rad, Vector3{0, 1, 0});
    Quaternion qz = glm::angleAxis(d.z * math::Deg2Rad, Vector3{0, 0, 1});
    return qy * qx * qz;
}
}  // namespace

TEST(MathTest, EulerMatchesTheFullProductToTheBit) {
    // Zero angles of both signs (a turn about one axis leaves the others at 0), beside ordinary,
    // large and broken ones: a replay hangs on every bit of a rotation.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float values[] = {0.0f, -0.0f, 1e-30f, 0.5f, -37.25f, 90, 180, 359.9f, 720, -1e6f, nan};
    for (float x : values)
        for (float y : values)
            for (float z : values) {
                const Vector3 d{x, y, z};
                const Quaternion got = math::Euler(d), want = Reference(d);
                EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << x << ", " << y << ", " << z;
            }
}
