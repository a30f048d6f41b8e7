/*
 * These tests check that a Spline can be addressed by distance: its length, the point and the
 * tangent at a given distance, and the world-space version of the point. Shapes with known answers
 * are used, a straight line and a circle, for several curve types. Open splines clamp distances
 * outside their range, closed ones wrap them. The last tests feed in too few or repeated points,
 * for which evaluation must still return usable values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/spline/Spline.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
// The tolerance has no default, because the cases range from exact equality to the rough fit of a
// circle.
void ExpectNear(const Vector3& a, const Vector3& b, float eps) {
    EXPECT_NEAR(a.x, b.x, eps) << "x";
    EXPECT_NEAR(a.y, b.y, eps) << "y";
    EXPECT_NEAR(a.z, b.z, eps) << "z";
}

struct SplineTest : ::testing::Test {
    TestWorld tw;
    Spline* spline = tw.world.CreateGameObject("Track")->AddComponent<Spline>();
};

const SplineType kAllTypes[] = {SplineType::Linear, SplineType::UniformCatmullRom, SplineType::CentripetalCatmullRom};
}  // namespace

// Unevenly spaced points: the curve's own parameter runs at a different speed on each segment,
// so only a real arc-length lookup puts the point at distance d at z = d.
TEST_F(SplineTest, AStraightLineHasItsLengthAndEvenDistances) {
    // The gaps are 1, 3 and 6 units.
    const Vector3 points[] = {{0, 0, 0}, {0, 0, 1}, {0, 0, 4}, {0, 0, 10}};
    spline->SetPoints(points);
    for (SplineType type : kAllTypes) {
        // The points stay the same, so a change of type alone must refresh the length and the
        // distance lookup.
        spline->SetType(type);
        SCOPED_TRACE(static_cast<int>(type));
        EXPECT_NEAR(spline->Length(), 10, 1e-4);
        for (float d : {0.0f, 0.5f, 2.5f, 4.0f, 7.25f, 10.0f}) {
            ExpectNear(spline->GetPointAtDistance(d), {0, 0, d}, 1e-4f);
            ExpectNear(spline->GetTangentAtDistance(d), {0, 0, 1}, 1e-4f);
        }
        // Clamped to the first point, and below to the last.
        ExpectNear(spline->GetPointAtDistance(-2), {0, 0, 0}, 1e-5f);
        ExpectNear(spline->GetPointAtDistance(15), {0, 0, 10}, 1e-5f);
    }
}

TEST_F(SplineTest, DistancesFollowTheCurveOfACircle) {
    constexpr int kPoints = 12;
    constexpr float kRadius = 5;
    std::vector<Vector3> ring;
    for (int i = 0; i < kPoints; ++i) {
        float a = 2 * 3.14159265f * i / kPoints;
        // Angle 0 is on the z axis and turns towards x: point 0 is (0, 0, 5) and point 3 is (5, 0,
        // 0).
        ring.push_back({kRadius * std::sin(a), 0, kRadius * std::cos(a)});
    }
    spline->SetPoints(ring);
    // Without this the curve would stop at point 11 and leave out the last twelfth of the circle.
    spline->SetClosed(true);
    // Linear is left out because it would give a 12-sided polygon about 31.06 long, over 1% short
    // of the circle's 31.42 and outside the 0.2% allowed.
    for (SplineType type : {SplineType::UniformCatmullRom, SplineType::CentripetalCatmullRom}) {
        spline->SetType(type);
        SCOPED_TRACE(static_cast<int>(type));
        float circumference = 2 * 3.14159265f * kRadius;
        EXPECT_NEAR(spline->Length(), circumference, circumference * 2e-3f);
        for (float d : {1.0f, 7.5f, 20.0f}) {
            // Divides by the spline's own length rather than the ideal circumference, so a small
            // error in length does not shift the expected angle.
            float a = d / spline->Length() * 2 * 3.14159265f;
            ExpectNear(spline->GetPointAtDistance(d), {kRadius * std::sin(a), 0, kRadius * std::cos(a)}, 0.02f);
            // The derivative of (sin a, cos a), already of unit length.
            ExpectNear(spline->GetTangentAtDistance(d), {std::cos(a), 0, -std::sin(a)}, 0.01f);
            // One full lap further on is the same point.
            ExpectNear(spline->GetPointAtDistance(d + spline->Length()), spline->GetPointAtDistance(d), 1e-4f);
        }
        // Every control point must lie on the curve, at the distance the curve reports for it.
        for (int i = 0; i < kPoints; ++i)
            ExpectNear(spline->GetPointAtDistance(spline->curve().DistanceOfPoint(i)), ring[i], 1e-3f);
    }
}

TEST_F(SplineTest, WorldPointsGoThroughTheObjectsTransform) {
    const Vector3 points[] = {{0, 0, 0}, {0, 0, 10}};
    spline->SetPoints(points);
    spline->transform()->SetPosition({1, 2, 3});
    // A quarter turn about y takes the local z axis to world x, so (0, 0, 4) becomes (4, 0, 0),
    // and the position moves it to (5, 2, 3).
    spline->transform()->SetEulerAngles({0, 90, 0});
    ExpectNear(spline->GetPointAtDistance(4), {0, 0, 4}, 1e-5f);
    ExpectNear(spline->GetWorldPointAtDistance(4), {5, 2, 3}, 1e-4f);
}

TEST_F(SplineTest, TooFewPointsAreReportedAndEvaluateSafely) {
    const Vector3 one[] = {{1, 2, 3}};
    spline->SetPoints(one);
    // Called by hand, as the points were set from code.
    spline->OnValidate();  // as after loading content
    EXPECT_TRUE(tw.log.Contains(LogType::Error, "Spline on 'Track': 1 control point(s), a spline needs at least 2"));
    EXPECT_EQ(spline->Length(), 0);
    // With one point there is no curve, so any distance gives that point, and the tangent falls
    // back to the z axis. The tolerance of 0 demands exact values.
    ExpectNear(spline->GetPointAtDistance(3), {1, 2, 3}, 0);
    ExpectNear(spline->GetTangentAtDistance(3), {0, 0, 1}, 0);

    spline->SetPoints({});
    ExpectNear(spline->GetPointAtDistance(3), {0, 0, 0}, 0);

    // An index outside the list is logged, and the list does not grow to fit it.
    spline->SetPoint(4, {0, 0, 0});
    EXPECT_TRUE(tw.log.Contains(LogType::Error, "Spline on 'Track': no control point 4 (it has 0)"));
}

TEST_F(SplineTest, RepeatedPointsDoNotBreakTheCurve) {
    // The doubled point makes a segment of zero length, where dividing by its length would give
    // values that are not finite.
    const Vector3 points[] = {{0, 0, 0}, {0, 0, 5}, {0, 0, 5}, {5, 0, 5}};
    spline->SetPoints(points);
    // Checked first, because the loop below uses the length as its limit.
    EXPECT_TRUE(std::isfinite(spline->Length()));
    for (float d = 0; d <= spline->Length(); d += 0.25f) {
        Vector3 p = spline->GetPointAtDistance(d), t = spline->GetTangentAtDistance(d);
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << d;
        // A tangent taken at the doubled point must still have unit length rather than collapse to
        // zero.
        ASSERT_NEAR(glm::length(t), 1, 1e-4) << d;
    }
    ExpectNear(spline->GetPointAtDistance(spline->Length()), {5, 0, 5}, 1e-4f);
}
