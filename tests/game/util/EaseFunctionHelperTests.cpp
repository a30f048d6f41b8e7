/*
 * Checks the easing curves in two ways: single values worked out by hand, and rules that hold for
 * a whole table of curves. The tables carry a tolerance for each row, where 0 demands the exact
 * float and a small value allows for rounding in sines, powers and roots. The second table holds
 * function pointers, so one loop can run the same checks on the plain and the ranged form of each
 * curve.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "game/util/EaseFunctionHelper.h"

using E = Pellora::EaseFunctionHelper;

TEST(EaseFunctionHelper, CurvesGiveTheirKnownValues) {
    struct Case {
        const char* name;
        float actual;
        float expected;
        float tolerance;
    };
    // Linear clamps its input (1.5 gives 1) while EaseInQuad does not (1.5 squared is 2.25). Slerp
    // works in degrees and takes the shorter way round without wrapping the result: from 350 to 10
    // is +20, so halfway is 360, and from 10 to 350 is -20, so halfway is 0. In the ranged form,
    // EaseOutQuad(2, 6, 0.5) is 2 + 4 * 0.75 = 5.
    const Case cases[] = {
        {"Linear(1.5)", E::Linear(1.5f), 1, 0},
        {"EaseInQuad(1.5)", E::EaseInQuad(1.5f), 2.25f, 0},
        {"Slerp(350, 10, 0.5)", E::Slerp(350, 10, 0.5f), 360, 0},
        {"Slerp(10, 350, 0.5)", E::Slerp(10, 350, 0.5f), 0, 0},
        {"Slerp(10, 50, 0.5)", E::Slerp(10, 50, 0.5f), 30, 0},
        {"EaseInExpo(0)", E::EaseInExpo(0), std::pow(2.0f, -10.0f), 1e-7f},
        {"EaseOutBounce(1)", E::EaseOutBounce(1), 1, 1e-6f},
        {"EaseInOutBounce(0.5)", E::EaseInOutBounce(0.5f), 0.5f, 1e-6f},
        {"EaseInBack(0.5)", E::EaseInBack(0.5f), -0.0876975f, 1e-6f},
        {"EaseOutElastic(0, 10, 1)", E::EaseOutElastic(0, 10, 1), 10, 0},
        {"EaseInElastic(2, 4, 0)", E::EaseInElastic(2, 4, 0), 2, 0},
        {"EaseInOutElastic(0, 5, 1)", E::EaseInOutElastic(0, 5, 1), 5, 0},
        {"Punch(1, 1)", E::Punch(1, 1), 0, 0},
        {"Punch(1, 0)", E::Punch(1, 0), 0, 0},
        {"Spring(3, 7, 2)", E::Spring(3, 7, 2), 7, 1e-6f},
        {"EaseInOutQuad(0.5)", E::EaseInOutQuad(0.5f), 0.5f, 1e-6f},
        {"EaseInOutCubic(0.25)", E::EaseInOutCubic(0.25f), 0.0625f, 1e-6f},
        {"EaseOutQuart(0.5)", E::EaseOutQuart(0.5f), 0.9375f, 1e-6f},
        {"EaseInQuint(0.5)", E::EaseInQuint(0.5f), 0.03125f, 1e-7f},
        {"EaseInOutSine(0.5)", E::EaseInOutSine(0.5f), 0.5f, 1e-6f},
        {"EaseInCirc(1)", E::EaseInCirc(1), 1, 1e-6f},
        {"EaseInOutExpo(0.5)", E::EaseInOutExpo(0.5f), 0.5f, 1e-6f},
        {"EaseOutQuad(2, 6, 0.5)", E::EaseOutQuad(2, 6, 0.5f), 5, 1e-6f},
        {"EaseInBounce(2, 6, 0)", E::EaseInBounce(2, 6, 0), 2, 1e-5f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.actual, c.expected, c.tolerance) << c.name;
}

// Every curve but Slerp starts at 0 and ends at 1 (the exponential ones within 2^-10), and the
// ranged form maps onto [start, end].
TEST(EaseFunctionHelper, CurvesRunFromStartToEnd) {
    struct Curve {
        const char* name;
        float (*normal)(float);
        // Takes start, end and then the progress from 0 to 1.
        float (*ranged)(float, float, float);
        float tolerance;
    };
// The curve names are overloaded, so the casts pick the plain and the ranged float form; #N gives
// the name shown on failure.
#define CURVE(N, tol) {#N, static_cast<float (*)(float)>(&E::N), static_cast<float (*)(float, float, float)>(&E::N), tol}
    const Curve curves[] = {
        CURVE(Linear, 0),          CURVE(Spring, 1e-6f),         CURVE(EaseInQuad, 0),       CURVE(EaseOutQuad, 0),
        CURVE(EaseInOutQuad, 0),   CURVE(EaseInCubic, 0),        CURVE(EaseOutCubic, 0),     CURVE(EaseInOutCubic, 0),
        CURVE(EaseInQuart, 0),     CURVE(EaseOutQuart, 0),       CURVE(EaseInOutQuart, 0),   CURVE(EaseInQuint, 0),
        CURVE(EaseOutQuint, 0),    CURVE(EaseInOutQuint, 0),     CURVE(EaseInSine, 1e-6f),   CURVE(EaseOutSine, 1e-6f),
        CURVE(EaseInOutSine, 1e-6f), CURVE(EaseInExpo, 1e-3f),   CURVE(EaseOutExpo, 1e-3f),  CURVE(EaseInOutExpo, 1e-3f),
        CURVE(EaseInCirc, 1e-6f),  CURVE(EaseOutCirc, 1e-6f),    CURVE(EaseInOutCirc, 1e-6f), CURVE(EaseInBounce, 1e-6f),
        CURVE(EaseOutBounce, 1e-6f), CURVE(EaseInOutBounce, 1e-6f), CURVE(EaseInBack, 1e-6f), CURVE(EaseOutBack, 1e-6f),
        CURVE(EaseInOutBack, 1e-6f), CURVE(EaseInElastic, 0),    CURVE(EaseOutElastic, 0),   CURVE(EaseInOutElastic, 0),
    };
#undef CURVE
    for (const Curve& c : curves) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.normal(0), 0, c.tolerance);
        // The exponential curves miss their ends by up to 2^-10, about 0.00098, which just fits
        // their tolerance of 0.001.
        EXPECT_NEAR(c.normal(1), 1, c.tolerance);
        // The range from -2 to 6 is 8 wide, so Linear must give -2 + 8 * 0.3 = 0.4.
        EXPECT_NEAR(c.ranged(-2, 6, 0.3f), -2 + 8 * c.normal(0.3f), 1e-4f);
    }
    // The vector form eases each component on its own, with that component's start and end.
    EXPECT_EQ(E::EaseOutSine(engine::Vector3{0, 0, 0}, engine::Vector3{2, 4, 6}, 1),
              (engine::Vector3{E::EaseOutSine(0, 2, 1), E::EaseOutSine(0, 4, 1), E::EaseOutSine(0, 6, 1)}));
}
