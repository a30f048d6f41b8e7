/*
 * Checks the set of platform services that belongs to a world: what it starts with, where its
 * files go, how services are replaced, and how requests finish over frames. Tests that look at
 * files create the temporary data folder before the world or platform, so that paths resolve
 * inside it and the folder outlives whatever uses it. Review and unload requests are driven by
 * ticking the world.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/FileAnalyticsSink.h"
#include "engine/platform/LocalReviewService.h"
#include "engine/platform/Platform.h"
#include "support/TempDataFolder.h"
#include "support/TestWorld.h"

using engine::Platform;

TEST(Platform, IsAWorldModuleWithDefaults) {
    testing_support::TempDataFolder data;
    testing_support::TestWorld t;
    Platform& p = Platform::Of(t.world);
    EXPECT_EQ(&p, &Platform::Current());
    EXPECT_EQ(p.settings().productName(), "Pellora");
    EXPECT_FALSE(p.haptics().IsSupported());
    EXPECT_NE(dynamic_cast<engine::NullHaptics*>(&p.haptics()), nullptr);
    EXPECT_NE(dynamic_cast<engine::LocalReviewService*>(&p.review()), nullptr);
    // The path is settled when the platform is built, but no preferences file appears until
    // something is saved.
    EXPECT_FALSE(std::filesystem::exists(data.File("prefs.json")));
    EXPECT_EQ(p.prefs().filePath(), data.File("prefs.json"));
    auto* analytics = dynamic_cast<engine::FileAnalyticsSink*>(&p.analytics());
    ASSERT_NE(analytics, nullptr);
    EXPECT_EQ(analytics->filePath(), data.File("analytics.jsonl"));
}

TEST(Platform, PreferencesLiveInTheDataFolderAcrossRuns) {
    testing_support::TempDataFolder data;
    {
        // The inner scope ends the first world, so the second one can get the value only from
        // disk.
        testing_support::TestWorld t;
        Platform::Of(t.world).prefs().SetString("Pellora_BACKUP", "AAAA");
        Platform::Of(t.world).prefs().Save();
    }
    EXPECT_TRUE(std::filesystem::exists(data.File("prefs.json")));
    testing_support::TestWorld t;
    EXPECT_EQ(Platform::Of(t.world).prefs().GetString("Pellora_BACKUP"), "AAAA");
}

TEST(Platform, ReviewFlowAcrossWorldFrames) {
    testing_support::TempDataFolder data;
    testing_support::TestWorld t;
    Platform& p = Platform::Of(t.world);
    std::vector<std::string> toasts;
    // The cast relies on the default review service being the local one.
    static_cast<engine::LocalReviewService&>(p.review()).SetPromptHook([&](const std::string& m) {
        toasts.push_back(m);
    });
    engine::ReviewManager manager = p.CreateReviewManager();
    auto request = manager.RequestReviewFlow();
    t.Tick();
    ASSERT_TRUE(request.IsDone());
    auto launch = manager.LaunchReviewFlow(request.GetResult());
    p.Poll();  // a second poll in the same frame does not complete it
    EXPECT_FALSE(launch.IsDone());
    // Ticking moves on to a new frame, which is what lets the pending launch finish.
    t.Tick();
    EXPECT_TRUE(launch.IsDone());
    EXPECT_EQ(toasts.size(), 1u);
}

TEST(Platform, SwappingServices) {
    testing_support::TempDataFolder data;
    Platform p;
    auto haptics = std::make_unique<engine::NullHaptics>();
    haptics->SetSupported(true);
    p.SetHaptics(std::move(haptics));
    EXPECT_TRUE(p.haptics().IsSupported());
    p.SetHaptics(nullptr);
    EXPECT_FALSE(p.haptics().IsSupported()) << "null falls back to the null haptics";
    auto analytics = std::make_unique<engine::NullAnalyticsSink>();
    // The platform takes ownership of the sink, so this pointer is valid only while the sink stays
    // installed.
    auto* raw = analytics.get();
    p.SetAnalytics(std::move(analytics));
    p.analytics().LevelStarted(5);
    // Pausing flushes the sink. The flush has its own counter, so the recorded calls stay at the
    // single LevelStarted.
    p.OnApplicationPause(true);
    EXPECT_EQ(raw->calls().size(), 1u);
    EXPECT_EQ(raw->flushCount(), 1);
    EXPECT_FALSE(std::filesystem::exists(data.File("analytics.jsonl")));
}

TEST(Platform, TargetFrameRateIsTheWorldsTime) {
    testing_support::TestWorld t;
    Platform& p = Platform::Of(t.world);
    p.settings().SetTargetFrameRate(30);
    EXPECT_EQ(t.world.time().targetFrameRate, 30);
    // This setter names no world, yet the platform's settings see the change: both go through the
    // same value, first 30, then 60.
    engine::Time::SetTargetFrameRate(60);
    EXPECT_EQ(p.settings().targetFrameRate(), 60);
}

TEST(Platform, UnloadRequestedDuringAFrameCompletesInTheNext) {
    testing_support::TestWorld t;
    Platform& p = Platform::Of(t.world);
    t.Tick();
    auto op = p.settings().UnloadUnusedAssets();  // between frames: counts as the last frame
    t.Tick();
    EXPECT_TRUE(op.IsDone());
    EXPECT_EQ(p.settings().unloadPassCount(), 1);
}
