/*
 * Checks how the time scale service slows the game and brings it back to normal speed, by ticking
 * a world and reading its scale. A slow motion sets the scale at once and starts a wait in real
 * seconds that ends by writing 1; a newer slow motion replaces that wait, while setting the scale
 * directly leaves it running.
 */
#include <gtest/gtest.h>

#include "../../framework/FrameworkTestWorld.h"
#include "game/flow/time/TimeScaleSystem.h"

using Pellora::Orvo;
using Pellora::Systems::TimeScale::TimeScaleSystem;

namespace {

struct TimeScaleWorld : framework_tests::FrameworkTestWorld {
    TimeScaleWorld() { AddAppSystem(); }
    TimeScaleSystem* service() { return Orvo::GetSystem<TimeScaleSystem>(); }
    float scale() const { return world.time().timeScale; }
};

}  // namespace

TEST(TimeScaleSystem, SlowMotionEndsAfterItsRealTimeWhateverTheSlowedScale) {
    struct Case {
        float slowScale, delay;
    };
    for (Case c : {Case{0.2f, 1}, Case{0, 0.5f}}) {
        SCOPED_TRACE(c.slowScale);
        TimeScaleWorld w;
        w.service()->SetSlower(c.slowScale, c.delay);
        EXPECT_FLOAT_EQ(w.scale(), c.slowScale);
        double gameTimeAtStart = w.world.time().time;
        // Stops 0.05 s before the end, and the next 0.1 s passes it. At scale 0.2 the 0.95 s
        // waited add 0.19 s of game time; at scale 0 they add none, so a wait in game time would
        // not end.
        w.TickSeconds(c.delay - 0.05f);
        EXPECT_FLOAT_EQ(w.scale(), c.slowScale);
        EXPECT_NEAR(w.world.time().time - gameTimeAtStart, (c.delay - 0.05f) * c.slowScale, 0.02);
        w.TickSeconds(0.1f);
        EXPECT_FLOAT_EQ(w.scale(), 1);
    }
}

TEST(TimeScaleSystem, ASecondSlowMotionReplacesTheFirstAndCountsFromItsOwnCall) {
    TimeScaleWorld w;
    w.service()->SetSlower(0.5f, 1);
    w.TickSeconds(0.8f);
    w.service()->SetSlower(0.1f, 1);
    EXPECT_FLOAT_EQ(w.scale(), 0.1f);
    w.TickSeconds(0.5f);  // the first one would have ended by now
    EXPECT_FLOAT_EQ(w.scale(), 0.1f);
    // Now 1.1 s after the second call, past its delay of 1 s.
    w.TickSeconds(0.6f);
    EXPECT_FLOAT_EQ(w.scale(), 1);
}

TEST(TimeScaleSystem, AScaleSetDuringSlowMotionGivesWayToOneWhenItEnds) {
    TimeScaleWorld w;
    w.service()->SetSlower(0.2f, 0.5f);
    w.service()->SetTimeScale(2);
    EXPECT_FLOAT_EQ(w.scale(), 2);
    w.TickSeconds(0.6f);
    EXPECT_FLOAT_EQ(w.scale(), 1);
}

TEST(TimeScaleSystem, DeactivatingTheServiceDuringSlowMotionLeavesTheSlowScale) {
    TimeScaleWorld w;
    w.service()->SetSlower(0.3f, 0.5f);
    w.service()->gameObject()->SetActive(false);
    // Twice the delay, yet nothing restores the scale: the wait stopped with the service's object.
    w.TickSeconds(1);
    EXPECT_FLOAT_EQ(w.scale(), 0.3f);
}
