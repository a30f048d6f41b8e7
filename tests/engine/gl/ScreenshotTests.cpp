/*
 * Checks the helpers behind screenshots on small pictures made in memory: the variance that tells
 * a drawn picture from a blank one, the flipping of rows, and the writing of a PNG file, including
 * the error logged when that fails.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/backend/gl/Screenshot.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {
Picture Filled(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    Picture p;
    p.width = w, p.height = h;
    for (int i = 0; i < w * h; ++i) p.rgba.insert(p.rgba.end(), {r, g, b, 255});
    return p;
}
// Sets red, green and blue alike and leaves alpha at the 255 that Filled gave it.
void Paint(Picture& p, int x, int y, uint8_t v) {
    uint8_t* px = &p.rgba[static_cast<size_t>((y * p.width + x) * 4)];
    px[0] = px[1] = px[2] = v;
}
}  // namespace

TEST(Screenshot, OneColourHasNoVarianceWhateverTheColour) {
    EXPECT_DOUBLE_EQ(PixelVariance(Filled(8, 8, 0, 0, 0)), 0);
    EXPECT_NEAR(PixelVariance(Filled(8, 8, 30, 42, 58)), 0, 1e-6);
    EXPECT_DOUBLE_EQ(PixelVariance(Picture{}), 0);
}

TEST(Screenshot, VarianceOfHalfBlackHalfWhiteIsTheSquaredHalfRange) {
    Picture p = Filled(4, 2, 0, 0, 0);
    for (int x = 0; x < 4; ++x) Paint(p, x, 1, 255);
    // The mean is 127.5 and each pixel is 127.5 away from it, so the variance is 127.5 squared.
    EXPECT_NEAR(PixelVariance(p), 127.5 * 127.5, 1e-6);
}

TEST(Screenshot, AFewDetailsOnAPlainBackgroundStillShow) {
    // What the smoke test must tell apart from a blank window: a label on a flat colour.
    Picture p = Filled(100, 100, 30, 42, 58);
    // Twenty of 10,000 pixels differ by roughly 200 levels or more, so the variance is about 0.002
    // * 200 * 200 = 80.
    for (int x = 40; x < 60; ++x) Paint(p, x, 50, 255);
    EXPECT_GT(PixelVariance(p), 50);
}

TEST(Screenshot, FlipRowsMirrorsTopAndBottom) {
    Picture p = Filled(2, 3, 0, 0, 0);
    Paint(p, 1, 0, 10);
    Paint(p, 0, 1, 20);
    FlipRows(p);
    // Row 0 has moved to row 2 with its x unchanged, while the middle row of three stays in place.
    EXPECT_EQ(p.rgba[(2 * 2 + 1) * 4], 10);
    EXPECT_EQ(p.rgba[(1 * 2 + 0) * 4], 20);
    EXPECT_EQ(p.rgba[1 * 4], 0);
}

TEST(Screenshot, WritesAPngAndNamesTheFileItCannotWrite) {
    auto file = std::filesystem::temp_directory_path() / "pellora_screenshot_test.png";
    ASSERT_TRUE(WritePng(Filled(3, 2, 200, 100, 50), file.string()));
    std::ifstream in(file, std::ios::binary);
    char signature[8] = {};
    in.read(signature, 8);
    // A PNG file starts with a byte that is not text, followed by these three letters.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    std::filesystem::remove(file);

    CaptureSink log;
    Log::AddSink(&log);
    EXPECT_FALSE(WritePng(Filled(3, 2, 0, 0, 0), "/no/such/folder/shot.png"));
    // The log holds a pointer to a local object, so the sink is taken out before the test ends.
    Log::RemoveSink(&log);
    EXPECT_TRUE(log.Contains(LogType::Error, "/no/such/folder/shot.png"));
}
