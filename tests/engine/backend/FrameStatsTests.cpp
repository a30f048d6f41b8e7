/*
 * Checks FrameStats by recording frame times with draw-call counts and reading back percentiles,
 * mean and maximum. Percentiles cover only the frames still in the buffer, while the draw-call
 * mean covers each recorded frame.
 */
#include <gtest/gtest.h>

#include "engine/backend/FrameStats.h"

using engine::FrameStats;

TEST(FrameStats, PercentilesAreNearestRankOfTheRecordedTimes) {
    FrameStats s(100);
    EXPECT_EQ(s.MedianFrameTime(), 0);
    // 1..100 ms in a shuffled order.
    for (int i = 0; i < 100; ++i) s.Record(static_cast<double>((i * 37) % 100 + 1), 10);
    // 37 shares no factor with 100, so each value from 1 to 100 is recorded once and rank 50 holds
    // 50.
    EXPECT_DOUBLE_EQ(s.MedianFrameTime(), 50);
    EXPECT_DOUBLE_EQ(s.FrameTimePercentile(99), 99);
    EXPECT_DOUBLE_EQ(s.FrameTimePercentile(100), 100);
    EXPECT_DOUBLE_EQ(s.FrameTimePercentile(0), 1);
}

TEST(FrameStats, OneSlowFrameMovesTheTailNotTheMedian) {
    FrameStats s(1000);
    for (int i = 0; i < 999; ++i) s.Record(10, 12);
    s.Record(200, 30);
    EXPECT_DOUBLE_EQ(s.MedianFrameTime(), 10);
    // Rank 990 of 1000 still falls among the 999 fast frames.
    EXPECT_DOUBLE_EQ(s.FrameTimePercentile(99), 10);
    EXPECT_DOUBLE_EQ(s.FrameTimePercentile(100), 200);
    // (999 * 12 + 30) / 1000 = 12.018.
    EXPECT_NEAR(s.MeanDrawCalls(), 12.018, 1e-9);
    EXPECT_EQ(s.maxDrawCalls(), 30);
}

TEST(FrameStats, AFullBufferKeepsTheLatestFramesButCountsEveryDrawCall) {
    FrameStats s(4);
    for (int i = 0; i < 4; ++i) s.Record(100, 1);
    for (int i = 0; i < 4; ++i) s.Record(5, 3);
    EXPECT_EQ(s.count(), 4u);
    EXPECT_DOUBLE_EQ(s.FrameTimePercentile(100), 5);
    // (4 * 1 + 4 * 3) / 8 = 2; the four kept frames alone would give 3.
    EXPECT_DOUBLE_EQ(s.MeanDrawCalls(), 2);
}
