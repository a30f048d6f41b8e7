/*
 * Pins down the pure functions behind tween motion: the named eases and the punch and shake
 * offsets. No world or tween is needed, since each result depends only on the arguments passed in.
 * One test sweeps the ease table for exact end points, a parameterised one spot-checks values in
 * between, and the shake tests check bounds, fading and repeatability rather than exact positions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "engine/tween/Ease.h"
#include "engine/tween/Shake.h"

using namespace engine;

namespace {

// The ends are compared exactly because a formula may not land there by itself: 1 - 2^(-10t) gives
// about 0.999 at t = 1, yet OutExpo must return 1. Otherwise a finished tween would stop just
// short of its target.
TEST(TweenEase, EveryNamedEaseStartsAtZeroAndEndsAtOne) {
    for (auto [value, name] : EnumTraits<Ease>::Entries()) {
        Ease e = static_cast<Ease>(value);
        EXPECT_EQ(Evaluate(e, 0), 0) << name;
        EXPECT_EQ(Evaluate(e, 1), 1) << name;
        EXPECT_EQ(Evaluate(e, -0.5f), 0) << name << " clamps time";
        EXPECT_EQ(Evaluate(e, 1.5f), 1) << name << " clamps time";
    }
    // Catches an enumerator without a table entry. It relies on InOutBounce staying the last
    // enumerator and on values counting up from 0.
    EXPECT_EQ(EnumTraits<Ease>::Entries().size(), static_cast<size_t>(Ease::InOutBounce) + 1);
}

struct EaseCase {
    Ease ease;
    float t, expected;
};
// Failure messages name the ease instead of dumping the struct's bytes.
void PrintTo(const EaseCase& c, std::ostream* os) {
    // Stays "?" for a value that has no entry in the table.
    const char* name = "?";
    for (auto [value, n] : EnumTraits<Ease>::Entries())
        if (value == static_cast<long long>(c.ease)) name = n;
    *os << name << " at " << c.t;
}

class TweenEaseValues : public ::testing::TestWithParam<EaseCase> {};

TEST_P(TweenEaseValues, MatchTheEquations) {
    const EaseCase& c = GetParam();
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f);
}

// Points are chosen to be easy to check by hand. InOutQuad at 0.75 is 1 - 2·0.25² = 0.875, and
// OutElastic at 0.075 is a zero of its sine term, which leaves exactly 1. InBack and OutBack leave
// the 0 to 1 range on purpose.
INSTANTIATE_TEST_SUITE_P(
    Tween, TweenEaseValues,
    ::testing::Values(EaseCase{Ease::Linear, 0.3f, 0.3f}, EaseCase{Ease::InSine, 0.5f, 0.2928932f},
                      EaseCase{Ease::OutSine, 0.5f, 0.7071068f}, EaseCase{Ease::InOutSine, 0.25f, 0.1464466f},
                      EaseCase{Ease::InQuad, 0.5f, 0.25f}, EaseCase{Ease::OutQuad, 0.5f, 0.75f},
                      EaseCase{Ease::InOutQuad, 0.75f, 0.875f}, EaseCase{Ease::InOutCubic, 0.25f, 0.0625f},
                      EaseCase{Ease::OutQuart, 0.5f, 0.9375f}, EaseCase{Ease::InOutQuint, 0.75f, 0.984375f},
                      EaseCase{Ease::OutExpo, 0.5f, 0.96875f}, EaseCase{Ease::InCirc, 0.5f, 0.1339746f},
                      EaseCase{Ease::InBack, 0.5f, -0.0876975f}, EaseCase{Ease::OutBack, 0.5f, 1.0876975f},
                      EaseCase{Ease::OutBounce, 0.5f, 0.765625f}, EaseCase{Ease::InOutBounce, 0.5f, 0.5f},
                      EaseCase{Ease::OutElastic, 0.075f, 1.0f}, EaseCase{Ease::InOutElastic, 0.5f, 0.5f}));

TEST(TweenShake, PunchGoesOutSwingsBackAndSettles) {
    Vector3 punch{0.5f, 0.25f, 0};
    // Four swings over five equal parts: out, back, out, back, home.
    EXPECT_NEAR(PunchOffset(0.2f, punch, 4, 1).x, 0.5f, 1e-6f);
    EXPECT_NEAR(PunchOffset(0.2f, punch, 4, 1).y, 0.25f, 1e-6f);
    // The swing back has three quarters of the first swing's strength, 0.5·0.75 = 0.375, and
    // elasticity scales it: 0.5 halves it to 0.1875.
    EXPECT_NEAR(PunchOffset(0.4f, punch, 4, 1).x, -0.375f, 1e-6f);
    EXPECT_NEAR(PunchOffset(0.4f, punch, 4, 0.5f).x, -0.1875f, 1e-6f);
    EXPECT_EQ(PunchOffset(1, punch, 4, 1), Vector3{0});
    EXPECT_EQ(PunchOffset(0, punch, 4, 1), Vector3{0});
    for (float p = 0; p <= 1; p += 0.01f) EXPECT_GE(PunchOffset(p, punch, 4, 0).x, 0) << "no elasticity, no swing back";
}

TEST(TweenShake, ShakeStaysWithinStrengthFadesAndReturns) {
    Vector3 flat{1, 2, 0};
    float early = 0, late = 0;
    // Counting in integers makes the last p exactly 1; adding up 0.01 would drift.
    for (int i = 0; i <= 100; ++i) {
        float p = static_cast<float>(i) / 100;
        Vector3 o = ShakeOffset(p, flat, 10, 90, true, 7);
        EXPECT_LE(std::abs(o.x), 1 + 1e-5f);
        EXPECT_LE(std::abs(o.y), 2 + 1e-5f);
        EXPECT_EQ(o.z, 0) << "an axis without strength stays still";
        // Strength 1 on each axis bounds the length of the whole offset by 1, not by the square
        // root of 3.
        float size = glm::length(ShakeOffset(p, Vector3{1}, 10, 90, true, 7));
        EXPECT_LE(size, 1 + 1e-5f);
        // Peaks over a stretch are compared, since a single sample could fall where the shake
        // happens to cross zero.
        if (p < 0.3f) early = std::max(early, size);
        if (p > 0.8f) late = std::max(late, size);
    }
    EXPECT_GT(early, 0.9f);
    EXPECT_LT(late, early * 0.5f) << "fades out";
    EXPECT_EQ(ShakeOffset(1, flat, 10, 90, true, 7), Vector3{0});
    // The last argument selects the shake: the same number repeats it exactly, another number
    // gives a different one.
    EXPECT_EQ(ShakeOffset(0.37f, flat, 10, 90, true, 7), ShakeOffset(0.37f, flat, 10, 90, true, 7));
    EXPECT_NE(ShakeOffset(0.37f, flat, 10, 90, true, 7), ShakeOffset(0.37f, flat, 10, 90, true, 8));
}

}  // namespace
