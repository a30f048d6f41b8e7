/*
 * Checks AnimationCurve on its own, as data loaded from content, and as the ease of a tween. The
 * table-driven cases compare Evaluate with fixed points, including times outside the keys. The
 * content test walks the curve's Describe with a small JSON visitor, so key order and tangents go
 * through the same field descriptions as a real load. The CurveEase tests then run tweens frame by
 * frame and compare the transform with the curve's value at the same normalised time.
 */
#include <nlohmann/json.hpp>
#include <ostream>

#include "TweenTestFixture.h"
#include "engine/tween/AnimationCurve.h"

using namespace engine;
using tween_tests::TweenFixture;

namespace {

struct Point {
    float time, value;
};
struct CurveCase {
    const char* name;
    AnimationCurve curve;
    std::vector<Point> points;  // worked out by hand from the Hermite basis
};
// Failure messages name the case instead of dumping the struct's bytes.
void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.name; }

class CurveEvaluate : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveEvaluate, MatchesHandComputedHermitePoints) {
    const CurveCase& c = GetParam();
    for (const Point& p : c.points) EXPECT_NEAR(c.curve.Evaluate(p.time), p.value, 1e-5f) << "at " << p.time;
}

// Keys read as time, value, in tangent, out tangent, and slopes are per second, so they scale with
// the segment's length. In the two-second case, time 0.5 is u = 0.25: 0.140625·2·2 + 0.15625·1 +
// (-0.046875)·2·(-1) = 0.8125. Times before the first key or after the last give that key's value.
// The names become test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Curve, CurveEvaluate,
    ::testing::Values(
        CurveCase{"FlatTangents", {{0, 0, 0, 0}, {1, 1, 0, 0}}, {{0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}}},
        CurveCase{"SlopedTangentsOverTwoSeconds",
                  {{0, 0, 0, 2}, {2, 1, -1, 0}},
                  {{0.5f, 0.8125f}, {1, 1.25f}, {-1, 0}, {3, 1}}},
        CurveCase{"ThreeKeysUseTheirOwnSegment",
                  {{0, 0, 0, 0}, {1, 2, 0, -2}, {3, 0, 0, 0}},
                  {{1, 2}, {2, 0.5f}, {5, 0}, {-2, 0}}},
        CurveCase{"KeysGivenOutOfOrder", {{1, 1, 0, 0}, {0, 0, 0, 0}}, {{0.25f, 0.15625f}}},
        CurveCase{"LinearHelperIsAStraightLine", AnimationCurve::Linear(0, 1, 2, 3), {{0.6f, 1.6f}, {1.5f, 2.5f}}},
        CurveCase{"SingleKeyIsConstant", {{0.5f, 7, 3, 3}}, {{0, 7}, {2, 7}}},
        CurveCase{"NoKeysIsZero", {}, {{0.5f, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Fills declared fields from JSON the way the content loader does, for the field kinds a curve uses.
struct JsonFields : FieldVisitor {
    // Held by reference, so the parsed document must outlive the visitor.
    const nlohmann::json& json;
    explicit JsonFields(const nlohmann::json& j) : json(j) {}
    static void Read(const nlohmann::json& j, void* value, const FieldType& type) {
        switch (type.kind) {
            case FieldType::Kind::Float: *static_cast<float*>(value) = j.get<float>(); break;
            case FieldType::Kind::List:
                // Sized before the loop so that listAt has an element to hand out for each index;
                // Read then recurses into it by the element type.
                type.listResize(value, j.size());
                for (size_t i = 0; i < j.size(); ++i) Read(j[i], type.listAt(value, i), *type.element);
                break;
            case FieldType::Kind::Struct: {
                JsonFields nested(j);
                type.describe(value, nested);
                break;
            }
            // FAIL returns from the enclosing function, which works only because Read returns
            // void.
            default: FAIL() << "unexpected field kind";
        }
    }
    void Field(const char* name, void* value, const FieldType& type) override {
        // A name missing from the JSON leaves the field at the value it already had.
        if (json.contains(name)) Read(json[name], value, type);
    }
};

TEST(CurveContent, LoadsKeysFromContentAndSortsThemWithAWarning) {
    CaptureSink log;
    Log::AddSink(&log);
    auto json = nlohmann::json::parse(R"({"keys": [
        {"time": 1, "value": 1, "inTangent": -1, "outTangent": 0},
        {"time": 0, "value": 0, "inTangent": 0, "outTangent": 2}]})");
    AnimationCurve curve;
    JsonFields reader(json);
    curve.Describe(reader);
    // The sink lives on this stack frame, so it is removed before the ASSERT below, which would
    // leave the test early on failure.
    Log::RemoveSink(&log);
    ASSERT_EQ(curve.keys().size(), 2u);
    EXPECT_FLOAT_EQ(curve.keys()[0].outTangent, 2);
    EXPECT_FLOAT_EQ(curve.keys()[1].inTangent, -1);
    EXPECT_NEAR(curve.Evaluate(0.5f), 0.875f, 1e-5f);  // 0.125·2 + 0.5·1 + (-0.125)·(-1)
    EXPECT_TRUE(log.Contains(LogType::Warning, "AnimationCurve: keys are not in time order"));
}

struct CurveEase : TweenFixture {};

TEST_F(CurveEase, ACurveBackToZeroPulsesAndEndsOnTheStartValue) {
    Transform* t = NewTransform();
    // The curve ends on 0, so the tween ends where it began and not on its target: the scale goes
    // 1, 1.5 at u = 0.25, 2 at the middle key, and back to 1.
    AnimationCurve pulse{{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}};
    Tween tween = tweens.Scale(t, 2, 2).SetEase(pulse).OnComplete(Note("complete"));
    Tick(2);  // normalised time 0.25
    EXPECT_FLOAT_EQ(t->localScale().x, 1.5f);
    Tick(2);
    EXPECT_EQ(t->localScale(), Vector3{2});
    Tick(4);
    EXPECT_EQ(t->localScale(), Vector3{1});
    EXPECT_EQ(events, (std::vector<std::string>{"complete@8"}));
    EXPECT_FALSE(tween.IsActive());
}

// Short curves are held in the tween's slot, longer ones copied: either way the ease is the
// curve's own value, also in a slot that held a curve of another length before.
TEST_F(CurveEase, TheEaseFollowsCurvesOfEveryLength) {
    Transform* t = NewTransform();
    for (int keys : {2, 4, 5, 9, 3}) {
        AnimationCurve curve;
        for (int k = 0; k < keys; ++k) {
            float time = static_cast<float>(k) / static_cast<float>(keys - 1);
            curve.AddKey({time, time * time + (k % 2 ? 0.25f : 0.0f), 1.0f, -0.5f});
        }
        // Each round needs the scale back at 1, because the tween starts from the current value
        // and the expectation below assumes 1 to 3.
        t->SetLocalScale(Vector3{1});
        Tween tween = tweens.ScaleX(t, 3, 2).SetEase(curve);
        for (int step = 1; step <= 8; ++step) {
            Tick();
            // Two seconds at a quarter second a frame gives u = step / 8, reaching 1 on step 8.
            // With 2 keys the last value is 1.25, so the scale ends at 1 + 2·1.25 = 3.5, past the
            // target of 3.
            float u = static_cast<float>(step) * tween_tests::kStep / 2;
            EXPECT_NEAR(t->localScale().x, 1 + 2 * curve.Evaluate(u), 1e-5f)
                << keys << " keys, step " << step;
        }
        Tick();
        EXPECT_FALSE(tween.IsActive()) << keys << " keys";
    }
}

}  // namespace
