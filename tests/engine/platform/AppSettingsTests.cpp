/*
 * Checks the settings' defaults, setters and overrides, and the deferred unloading of unused
 * assets. Plain settings change within the call, while an unload request only returns an
 * operation; a later Poll() runs the registered releasers and marks it done. When a frame counter
 * is attached, its value decides which Poll() may complete which request. The log's sinks and
 * filter are shared by the whole process, so the cases that change them put them back.
 */
#include <gtest/gtest.h>

#include "engine/platform/AppSettings.h"

using engine::AppSettings;
using engine::AsyncOperation;

namespace {
// Reports whatever next holds as the number released, so a test can check both how often a pass
// ran and how the results are added up.
struct CountingReleaser : engine::AssetReleaser {
    int calls = 0;
    size_t next = 0;
    size_t ReleaseUnusedAssets() override {
        ++calls;
        return next;
    }
};
}  // namespace

TEST(AppSettings, Defaults) {
    AppSettings s;
    EXPECT_EQ(s.productName(), "Pellora");
    EXPECT_EQ(s.targetFrameRate(), AppSettings::kBackendDefault);
    // -1 means that no level has been chosen; the effective level then falls back to the default,
    // index 2 of the three names.
    EXPECT_EQ(s.QualityLevel(), -1);
    EXPECT_EQ(s.EffectiveQualityLevel(), 2);
    EXPECT_EQ(s.sleepTimeout(), AppSettings::kSystemSetting);
    EXPECT_TRUE(s.simulateMouseWithTouches());
    // Only a lower bound, since the real count depends on the machine running the test.
    EXPECT_GE(s.ProcessorCount(), 1);
    EXPECT_EQ(s.screenWidth(), 1080);
}

TEST(AppSettings, FrameRateSleepAndTouchSwitch) {
    AppSettings s;
    s.SetTargetFrameRate(30);
    EXPECT_EQ(s.targetFrameRate(), 30);
    s.SetTargetFrameRate(-1);
    EXPECT_EQ(s.targetFrameRate(), -1);
    // Zero is not kept as a rate; the setting reads -1 afterwards.
    s.SetTargetFrameRate(0);
    EXPECT_EQ(s.targetFrameRate(), -1);
    s.SetSleepTimeout(AppSettings::kNeverSleep);
    EXPECT_EQ(s.sleepTimeout(), -1);
    s.SetSimulateMouseWithTouches(false);
    EXPECT_FALSE(s.simulateMouseWithTouches());
}

TEST(AppSettings, QualityLevelsByNameAndIndex) {
    engine::CaptureSink log;
    engine::Log::AddSink(&log);
    AppSettings s;
    ASSERT_EQ(s.qualityNames(), (std::vector<std::string>{"Low", "Medium", "High"}));
    EXPECT_EQ(s.FindQualityLevel("Low"), 0);
    EXPECT_EQ(s.FindQualityLevel("High"), 2);
    EXPECT_EQ(s.FindQualityLevel("high"), -1) << "names compare exactly";
    s.SetQualityLevel(0);
    EXPECT_EQ(s.QualityLevel(), 0);
    EXPECT_EQ(s.EffectiveQualityLevel(), 0);
    // -1 is accepted and clears the choice, unlike 3 below, which lies outside the indices 0 to 2
    // and is refused with a warning.
    s.SetQualityLevel(-1);
    EXPECT_EQ(s.QualityLevel(), -1);
    EXPECT_EQ(s.EffectiveQualityLevel(), 2);
    // The default shows through at once because no level is chosen at this point.
    s.SetDefaultQualityLevel(1);
    EXPECT_EQ(s.EffectiveQualityLevel(), 1);
    s.SetQualityLevel(3);
    EXPECT_EQ(s.QualityLevel(), -1) << "an index out of range is ignored";
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "no quality level 3"));
    engine::Log::RemoveSink(&log);
}

TEST(AppSettings, DeviceValuesCanBeOverridden) {
    AppSettings s;
    s.OverrideProcessorCount(1);
    s.OverrideScreenWidth(540);
    EXPECT_EQ(s.ProcessorCount(), 1);
    EXPECT_EQ(s.screenWidth(), 540);
    s.SetScreenSize(720, 1280);
    EXPECT_EQ(s.screenWidth(), 540) << "the override wins over the backend";
    // Dropping the override uncovers 720, the width that was stored while 540 hid it.
    s.OverrideScreenWidth(std::nullopt);
    EXPECT_EQ(s.screenWidth(), 720);
    EXPECT_EQ(s.screenHeight(), 1280);
}

TEST(AppSettings, LogFilterIsTheEngineLogs) {
    AppSettings s;
    // The filter is static and outlives this object, so the old value is saved here and restored
    // at the end for the tests that follow.
    engine::LogType old = engine::Log::Filter();
    s.SetLogFilter(engine::LogType::Exception);
    EXPECT_EQ(engine::Log::Filter(), engine::LogType::Exception);
    EXPECT_EQ(s.LogFilter(), engine::LogType::Exception);
    engine::Log::SetFilter(old);
}

TEST(AppSettings, UnloadUnusedAssetsCompletesInALaterPoll) {
    AppSettings s;
    CountingReleaser a, b;
    a.next = 2;
    b.next = 3;
    s.RegisterAssetReleaser(&a);
    s.RegisterAssetReleaser(&b);
    // If this second registration counted, a would run twice in one pass and the total would be 2
    // + 2 + 3 = 7 instead of 5.
    s.RegisterAssetReleaser(&a);  // once only
    AsyncOperation op = s.UnloadUnusedAssets();
    AsyncOperation same = s.UnloadUnusedAssets();
    EXPECT_TRUE(op == same) << "requests of one frame share the operation";
    EXPECT_FALSE(op.IsDone());
    EXPECT_EQ(a.calls, 0);
    s.Poll();
    EXPECT_TRUE(op.IsDone());
    EXPECT_EQ(op.Progress(), 1.0f);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 1);
    EXPECT_EQ(s.unloadPassCount(), 1);
    // The sum over both releasers in the latest pass: 2 + 3.
    EXPECT_EQ(s.lastUnloadReleased(), 5u);
    s.Poll();
    EXPECT_EQ(a.calls, 1) << "no request, no pass";
    s.UnregisterAssetReleaser(&a);
    AsyncOperation next = s.UnloadUnusedAssets();
    // A finished operation is not handed out again; a new request gets one of its own.
    EXPECT_FALSE(next == op);
    s.Poll();
    EXPECT_TRUE(next.IsDone());
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 2);
}

TEST(AppSettings, UnloadRequestedInAFrameNeverCompletesInThatFramesPoll) {
    AppSettings s;
    uint32_t frame = 1;
    // The settings read the frame number through this pointer, so assigning to frame below is what
    // moves them to the next frame.
    s.AttachFrameCounter(&frame);
    CountingReleaser r;
    s.RegisterAssetReleaser(&r);
    AsyncOperation early = s.UnloadUnusedAssets();  // frame 1, before its Poll
    s.Poll();                                       // frame 1's Poll
    EXPECT_FALSE(early.IsDone());
    AsyncOperation late = s.UnloadUnusedAssets();  // frame 1, after its Poll
    EXPECT_TRUE(late == early);
    frame = 2;
    AsyncOperation second = s.UnloadUnusedAssets();  // frame 2, before its Poll
    // The first operation is still pending, but only requests of the same frame share one. The
    // Poll() of frame 2 completes the request of frame 1, and this one waits for frame 3.
    EXPECT_FALSE(second == early);
    s.Poll();
    EXPECT_TRUE(early.IsDone());
    EXPECT_FALSE(second.IsDone());
    EXPECT_EQ(r.calls, 1);
    frame = 3;
    s.Poll();
    EXPECT_TRUE(second.IsDone());
    EXPECT_EQ(r.calls, 2);
}

TEST(AppSettings, GarbageCollectionIsACountedNoOp) {
    AppSettings s;
    s.CollectGarbage();
    s.CollectGarbage();
    EXPECT_EQ(s.garbageCollectionCount(), 2);
}

TEST(AsyncOperation, DefaultIsDone) {
    // An operation that belongs to no request counts as complete, so code that waits on it does
    // not wait forever.
    AsyncOperation op;
    EXPECT_TRUE(op.IsDone());
    EXPECT_EQ(op.Progress(), 1.0f);
}
