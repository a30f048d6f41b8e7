/*
 * Uses NullHaptics, which records requests in place of vibrating, to check the preset table, the
 * request log and the amplitude curve. A preset is a number that can be looked up by value or by
 * name, with the built-in ones first and registered ones after them. Played() gives only the
 * requests made while support was on and the preset existed.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/Haptics.h"

using engine::HapticPoint;
using engine::HapticPreset;
using engine::NullHaptics;

TEST(Haptics, PackagePresetsHaveTheirNames) {
    NullHaptics h;
    // The order matters: each index is the numeric value of the preset.
    const char* names[] = {"Selection",    "Success",     "Warning",     "Failure",   "LightImpact",
                           "MediumImpact", "HeavyImpact", "RigidImpact", "SoftImpact"};
    ASSERT_EQ(h.presetCount(), 9u);
    for (int i = 0; i < engine::kBuiltInHapticPresetCount; ++i) {
        EXPECT_EQ(h.NameOf(static_cast<HapticPreset>(i)), names[i]);
        EXPECT_EQ(h.FindByName(names[i]), static_cast<HapticPreset>(i));
        ASSERT_NE(h.Find(static_cast<HapticPreset>(i)), nullptr);
        EXPECT_FALSE(h.Find(static_cast<HapticPreset>(i))->points.empty());
    }
    // An unknown value still gets a printable name that includes its number.
    EXPECT_EQ(h.NameOf(static_cast<HapticPreset>(99)), "HapticPreset(99)");
}

TEST(Haptics, NullRecordsEveryRequestAndReportsSupportedAsTold) {
    NullHaptics h;
    EXPECT_FALSE(h.IsSupported());
    // Requested while unsupported, so it is logged with played false and is missing from Played()
    // below.
    h.Play(HapticPreset::LightImpact);
    h.SetSupported(true);
    EXPECT_TRUE(h.IsSupported());
    h.Play(HapticPreset::MediumImpact);
    h.Play(HapticPreset::Selection);
    ASSERT_EQ(h.requests().size(), 3u);
    EXPECT_EQ(h.requests()[0].preset, HapticPreset::LightImpact);
    EXPECT_FALSE(h.requests()[0].played);
    EXPECT_EQ(h.requests()[1].name, "MediumImpact");
    EXPECT_TRUE(h.requests()[1].played);
    EXPECT_EQ(h.Played(), (std::vector<HapticPreset>{HapticPreset::MediumImpact, HapticPreset::Selection}));
    h.ClearRequests();
    EXPECT_TRUE(h.requests().empty());
}

TEST(Haptics, CustomPresetFollowsThePackagesOwn) {
    NullHaptics h;
    h.SetSupported(true);
    HapticPreset cut = h.RegisterPreset("CustomCut", {{0.0f, 0.356f}, {0.01f, 0.556f}});
    // The built-in presets take 0 to 8, so the first registered one gets 9.
    EXPECT_EQ(static_cast<int>(cut), 9);
    const engine::HapticPattern* p = h.Find(cut);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->name, "CustomCut");
    ASSERT_EQ(p->points.size(), 2u);
    EXPECT_FLOAT_EQ(p->points[1].time, 0.01f);
    EXPECT_FLOAT_EQ(p->points[1].amplitude, 0.556f);
    EXPECT_FLOAT_EQ(p->Duration(), 0.01f);
    // Interpolation is linear: 0.005 lies halfway between the two points, giving (0.356 + 0.556) /
    // 2 = 0.456.
    EXPECT_NEAR(p->AmplitudeAt(0.005f), 0.456f, 1e-5f);
    h.Play(cut);
    ASSERT_EQ(h.Played().size(), 1u);
    EXPECT_EQ(h.requests()[0].name, "CustomCut");
    // Registering the name again replaces the points and keeps the value.
    EXPECT_EQ(h.RegisterPreset("CustomCut", {{0.0f, 1.0f}}), cut);
    EXPECT_EQ(h.Find(cut)->points.size(), 1u);
    EXPECT_EQ(h.presetCount(), 10u);
}

TEST(Haptics, PointsAreSortedAndClampedAndPackageNamesAreKept) {
    engine::CaptureSink log;
    engine::Log::AddSink(&log);
    NullHaptics h;
    // Both the order and the amplitudes are off on purpose: (0.2, 2.0), (0, -1) must be stored as
    // (0, 0), (0.2, 1).
    HapticPreset p = h.RegisterPreset("Odd", {{0.2f, 2.0f}, {0.0f, -1.0f}});
    ASSERT_EQ(h.Find(p)->points.size(), 2u);
    EXPECT_FLOAT_EQ(h.Find(p)->points[0].time, 0.0f);
    EXPECT_FLOAT_EQ(h.Find(p)->points[0].amplitude, 0.0f);
    EXPECT_FLOAT_EQ(h.Find(p)->points[1].amplitude, 1.0f);
    size_t before = h.Find(HapticPreset::Success)->points.size();
    // Registering a built-in name returns the existing preset, leaves its points alone and logs a
    // warning.
    EXPECT_EQ(h.RegisterPreset("Success", {{0.0f, 1.0f}}), HapticPreset::Success);
    EXPECT_EQ(h.Find(HapticPreset::Success)->points.size(), before);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "package preset"));
    // With support on, the empty Played() can only come from the preset being unknown.
    h.SetSupported(true);
    h.Play(static_cast<HapticPreset>(42));
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "no preset 42"));
    EXPECT_TRUE(h.Played().empty());
    engine::Log::RemoveSink(&log);
}

TEST(Haptics, AmplitudeEnvelope) {
    // Rises from 0 to 1 over 0.1, drops at once to 0.2 and holds until 0.3. At 0.05 the rise is
    // half done, giving 0.5; at 0.1 the later of the two points wins; outside 0 to 0.3 the
    // amplitude is 0.
    engine::HapticPattern p{"x", {{0.0f, 0.0f}, {0.1f, 1.0f}, {0.1f, 0.2f}, {0.3f, 0.2f}}};
    EXPECT_FLOAT_EQ(p.AmplitudeAt(0.05f), 0.5f);
    EXPECT_FLOAT_EQ(p.AmplitudeAt(0.1f), 0.2f) << "equal times make a step";
    EXPECT_FLOAT_EQ(p.AmplitudeAt(0.2f), 0.2f);
    EXPECT_FLOAT_EQ(p.AmplitudeAt(0.31f), 0.0f);
    EXPECT_FLOAT_EQ(p.AmplitudeAt(-0.1f), 0.0f);
}
