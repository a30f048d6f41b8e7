/*
 * Checks how remote configuration turns JSON text into typed values, and where the rate-us level
 * comes from. Parsing is tested through a static call without a world. The level is read from the
 * system in a test world, first without authored defaults, then with them, and last after a value
 * set at run time.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../framework/FrameworkTestWorld.h"
#include "engine/content/Content.h"
#include "game/publishing/RemoteConfigurationSystem.h"

using Pellora::Orvo;
using Pellora::Systems::Publishing::RemoteConfigurationDefaults;
using Pellora::Systems::Publishing::RemoteConfigurationSystem;

TEST(RemoteConfiguration, TryGetJsonGivesTheParsedValueOrTheDefault) {
    struct Case {
        const char* json;
        int expected;
    };
    // Blank text, malformed text and valid JSON of the wrong type all give the default 7. That
    // includes null, which parses but holds no number.
    for (Case c : {Case{"", 7}, Case{"   ", 7}, Case{"5", 5}, Case{" 12 ", 12}, Case{"{not json", 7},
                   Case{"\"five\"", 7}, Case{"[1, 2]", 7}, Case{"null", 7}}) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(RemoteConfigurationSystem::TryGetJson<int>(c.json, 7), c.expected);
    }
    using Levels = std::map<std::string, std::vector<int>>;
    EXPECT_EQ(RemoteConfigurationSystem::TryGetJson<Levels>(R"({"rateUs": [2, 5]})", {}),
              (Levels{{"rateUs", {2, 5}}}));
    // One value of the wrong shape rejects the whole document: the result is the default map, not
    // a partly filled one.
    EXPECT_EQ(RemoteConfigurationSystem::TryGetJson<Levels>(R"({"rateUs": 2})", {{"x", {1}}}), (Levels{{"x", {1}}}));
}

TEST(RemoteConfiguration, TheRateUsLevelStartsFromTheAuthoredDefaultsOrTwo) {
    {
        // No defaults are assigned in this world, so the level is the built-in 2. The scope ends
        // it before the second world starts.
        framework_tests::FrameworkTestWorld w;
        EXPECT_EQ(Orvo::GetSystem<RemoteConfigurationSystem>()->RateUsLevel(), 2);
    }
    framework_tests::FrameworkTestWorld w;
    w.AddAppSystem();
    auto& content = engine::Content::Of(w.world);
    content.SetRoot(PELLORA_SOURCE_CONTENT_DIR);
    auto defaults = content.LoadAsset<RemoteConfigurationDefaults>("assets/publishing/RemoteConfigurationDefaults.json");
    ASSERT_NE(defaults, nullptr);
    defaults->RateUsLevel = 4;  // as a tuned asset would say
    w.world.BeginBuild();
    engine::GameObject* go = w.world.CreateGameObject("RemoteConfigurationSystem");
    // The defaults are assigned before EndBuild, so the component has them by the time the build
    // ends.
    go->AddComponent<RemoteConfigurationSystem>()->defaults = defaults;
    w.world.EndBuild({go});
    auto* remote = Orvo::GetSystem<RemoteConfigurationSystem>();
    EXPECT_EQ(remote->RateUsLevel(), 4);
    // A level set at run time replaces the authored one: 4 becomes 6.
    remote->SetRateUsLevel(6);
    EXPECT_EQ(remote->RateUsLevel(), 6);
    EXPECT_EQ(w.log.Count(engine::LogType::Error), 0u);
}
