/*
 * These tests load PNG sprites through Content from a fixture folder and read back their size,
 * pixels and name. Each one builds its own TestWorld and calls SetRoot before loading, because
 * asset paths such as "sprites/dot.png" are relative to that root. Failures are checked twice: by
 * the empty result and by the error in the world's log.
 */
#include <gtest/gtest.h>

#include "engine/content/Content.h"
#include "engine/content/Template.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {
std::string FixtureContent() { return std::string(PELLORA_TEST_FIXTURES) + "/content"; }
}  // namespace

TEST(SpriteTest, PngLoadsAsASharedAssetWithItsPixels) {
    testing_support::TestWorld tw;
    Content& content = Content::Of(tw.world);
    content.SetRoot(FixtureContent());
    auto a = content.LoadAsset<Sprite>("sprites/dot.png");
    auto b = content.LoadAsset<Sprite>("sprites/dot.png");
    ASSERT_TRUE(a);
    // Equal pointers show that the second load handed back the first sprite instead of decoding
    // the file again.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->width(), 2);
    EXPECT_EQ(a->height(), 2);
    // 2 x 2 pixels at 4 bytes each make 16. This is an ASSERT because the lines below index up to
    // byte 15.
    ASSERT_EQ(a->pixels().size(), 16u);
    // Rows from the top: the first pixel is the red one, the last is half-transparent white.
    EXPECT_EQ(a->pixels()[0], 255);
    EXPECT_EQ(a->pixels()[1], 0);
    EXPECT_EQ(a->pixels()[15], 128);
    EXPECT_EQ(a->name(), "dot");
}

TEST(SpriteTest, ABrokenPngIsReportedByNameAndGivesNothing) {
    testing_support::TestWorld tw;
    Content& content = Content::Of(tw.world);
    content.SetRoot(FixtureContent());
    EXPECT_FALSE(content.LoadAsset<Sprite>("sprites/broken.png"));
    EXPECT_TRUE(tw.log.Contains(LogType::Error, "sprites/broken.png"));
    // Sprite::Load takes a full path, so the root is prepended here.
    EXPECT_FALSE(Sprite::Load(FixtureContent() + "/sprites/missing.png"));
    EXPECT_TRUE(tw.log.Contains(LogType::Error, "missing.png"));
}

TEST(SpriteTest, AnImageTakesItsSpriteFromContent) {
    testing_support::TestWorld tw;
    Content& content = Content::Of(tw.world);
    content.SetRoot(FixtureContent());
    auto tpl = content.AddTemplate("prefabs/SpriteImage.json", nlohmann::json::parse(R"({
        "name": "Icon", "transformType": "engine.RectTransform",
        "components": [{"type": "engine.Image", "fields": {"sprite": {"asset": "sprites/dot.png"}}}]
    })"));
    ASSERT_TRUE(tpl);
    auto* image = tpl->Instantiate<Image>();
    // Asserted before image->sprite is read through the pointer.
    ASSERT_TRUE(image);
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite->width(), 2);
}
