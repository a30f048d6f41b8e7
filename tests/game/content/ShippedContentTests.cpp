#include <gtest/gtest.h>

#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"
#include "support/TestWorld.h"

using namespace engine;

// The shipped content names game types, so it is checked where the game is linked.
TEST(ShippedContent, TheFirstBuildSceneLoadsAndRuns) {
    testing_support::TestWorld tw;
    Content& content = Content::Of(tw.world);
    ASSERT_FALSE(content.root().empty());  // found from the test binary's build tree
    SceneLoader& loader = SceneLoader::Of(tw.world);
    ASSERT_FALSE(loader.BuildList().empty());
    Scene* s = loader.LoadScene(loader.BuildList().front());
    ASSERT_TRUE(s) << (tw.log.entries.empty() ? "" : tw.log.entries.back().message);
    tw.Tick(3);
    EXPECT_EQ(tw.log.Count(LogType::Exception), 0u);
}
