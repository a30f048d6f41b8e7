/*
 * Checks what the app system applies to the platform and the engine: frame rate, quality level,
 * log filter, screen and touch settings, and tween capacities. Tests call it or let it start, then
 * read the values back from the platform settings and the engine's own state. Its memory cleaning
 * is a routine, so that test starts it and ticks frames until it ends.
 */
#include <gtest/gtest.h>

#include "FrameworkTestWorld.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenManager.h"

using namespace framework_tests;
using Pellora::Orvo;
using Pellora::Systems::AppQuality;
using Pellora::Systems::AppSystem;

TEST(AppSystemFrameRate, SixtyUnlessOneProcessorAndANarrowScreen) {
    struct Case {
        int processors;
        int width;
        int fps;
    };
    // Both conditions are needed for 30: one processor and a width of at most 600. One processor
    // at 601 gives 60, and so do two processors at 320.
    const Case cases[] = {{8, 1080, 60}, {1, 540, 30}, {1, 720, 60}, {1, 600, 30}, {1, 601, 60}, {2, 320, 60}};
    FrameworkTestWorld w;
    AppSystem* app = w.AddAppSystem();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.processors << " processors, " << c.width << " px");
        w.platform().settings().OverrideProcessorCount(c.processors);
        w.platform().settings().OverrideScreenWidth(c.width);
        app->SetFrameRate();
        EXPECT_EQ(w.platform().settings().targetFrameRate(), c.fps);
        EXPECT_EQ(engine::Time::targetFrameRate(), c.fps);
    }
    // A rate passed in goes past the rule, which would give 60 for the last case's processors and
    // width.
    app->SetFrameRate(45);
    EXPECT_EQ(w.platform().settings().targetFrameRate(), 45);
}

TEST(AppSystemSettings, DefaultsGiveHighQualityExceptionsOnlyAndAnAwakeScreen) {
    FrameworkTestWorld w;
    AppSystem* app = Orvo::GetSystem<AppSystem>();
    engine::AppSettings& settings = w.platform().settings();
    EXPECT_TRUE(w.log.Contains(engine::LogType::Warning, "no AppSettings asset is set"));
    EXPECT_EQ(app->QualityLevel(), AppQuality::High);
    EXPECT_EQ(settings.QualityLevel(), settings.FindQualityLevel("High"));
    EXPECT_EQ(engine::Log::Filter(), engine::LogType::Exception);
    // Emptied because the start-up warning is in it. Of the two messages below only the exception
    // passes the filter, which leaves one entry.
    w.log.Clear();
    engine::Log::Warning("hidden");
    engine::Log::Exception("shown");
    EXPECT_EQ(w.log.entries.size(), 1u);
    EXPECT_EQ(settings.sleepTimeout(), engine::AppSettings::kNeverSleep);
    EXPECT_FALSE(settings.simulateMouseWithTouches());
    // Lower bounds, so a manager that already has more room passes too.
    EXPECT_GE(engine::TweenManager::Current().tweenCapacity(), size_t{AppSystem::kTweenCapacity});
    EXPECT_GE(engine::TweenManager::Current().sequenceCapacity(), size_t{AppSystem::kSequenceCapacity});
    EXPECT_EQ(app->SaveDataFormat(), Pellora::Systems::DataFormat::JSON);

    app->SetVornLogType(engine::LogType::Warning);
    EXPECT_EQ(engine::Log::Filter(), engine::LogType::Warning);
}

TEST(AppSystemSettings, QualityIsChosenByExactName) {
    FrameworkTestWorld w;
    auto settings = std::make_shared<Pellora::Systems::AppSettings>();
    settings->qualityLevel = AppQuality::Medium;
    // The settings asset is assigned before the build ends, so that the system has it when it
    // starts and does not fall back to the defaults.
    w.world.BeginBuild();
    engine::GameObject* go = w.world.CreateGameObject("AppSystem");
    go->AddComponent<AppSystem>()->appSettings = settings;
    w.world.EndBuild({go});
    EXPECT_EQ(w.platform().settings().QualityLevel(), 1);
}

TEST(AppSystemMemory, CleanMemoryCollectsUnloadsAndWaitsForTheUnload) {
    FrameworkTestWorld w;
    AppSystem* app = w.AddAppSystem();
    engine::AppSettings& settings = w.platform().settings();
    int collections = settings.garbageCollectionCount();
    // Starting the routine runs it up to its first wait, so the first collection is counted before
    // any tick.
    engine::RoutineHandle clean = w.world.sharedRoutines().Start(app->CleanMemory());
    EXPECT_TRUE(clean.IsRunning());
    EXPECT_EQ(settings.garbageCollectionCount(), collections + 1);
    w.Tick(3);
    EXPECT_FALSE(clean.IsRunning());
    EXPECT_EQ(settings.unloadPassCount(), 1);
    // Two collections in all: one before the wait for the unload, and another by the time the
    // routine has ended.
    EXPECT_EQ(settings.garbageCollectionCount(), collections + 2);
}
