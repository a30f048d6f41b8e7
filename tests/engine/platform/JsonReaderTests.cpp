/*
 * Checks that TryGet turns JSON text into a typed value, or hands back the caller's default on
 * failure. Types must match: a quoted "5" is no int and 1 is no bool.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/platform/JsonReader.h"

using engine::JsonReader;

namespace {
struct Tuning {
    int rateUsLevel = 0;
    std::string name;
};
// Generates the JSON conversions, and must stand in Tuning's own namespace to be found. This
// variant throws when a listed member is missing.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Tuning, rateUsLevel, name)
}  // namespace

TEST(JsonReader, ParsesTypedValues) {
    EXPECT_EQ(JsonReader::TryGet<int>("5", 2), 5);
    EXPECT_EQ(JsonReader::TryGet<std::string>("\"abc\"", "d"), "abc");
    EXPECT_DOUBLE_EQ(JsonReader::TryGet<double>(" 2.5 ", 0.0), 2.5);
    EXPECT_EQ(JsonReader::TryGet<bool>("true", false), true);
    EXPECT_EQ((JsonReader::TryGet<std::vector<int>>("[1,2,3]", {})), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ((JsonReader::TryGet<std::map<std::string, int>>(R"({"a":1})", {})).at("a"), 1);
    Tuning t = JsonReader::TryGet<Tuning>(R"({"rateUsLevel": 4, "name": "x"})", Tuning{});
    EXPECT_EQ(t.rateUsLevel, 4);
    EXPECT_EQ(t.name, "x");
}

TEST(JsonReader, AnyFailureGivesTheDefault) {
    EXPECT_EQ(JsonReader::TryGet<int>("", 2), 2);
    EXPECT_EQ(JsonReader::TryGet<int>("   \n", 2), 2);
    EXPECT_EQ(JsonReader::TryGet<int>("{", 2), 2);
    EXPECT_EQ(JsonReader::TryGet<int>("5 6", 2), 2);
    EXPECT_EQ(JsonReader::TryGet<int>("\"5\"", 2), 2);
    EXPECT_EQ(JsonReader::TryGet<bool>("1", false), false);
    EXPECT_EQ(JsonReader::TryGet<std::string>("12", "d"), "d");
    // One bad element discards the whole list, so the result is {9} and not {1}.
    EXPECT_EQ((JsonReader::TryGet<std::vector<int>>("[1,\"x\"]", {9})), (std::vector<int>{9}));
    // The 4 was readable, yet 7 comes back: a half-filled object is never returned.
    Tuning t = JsonReader::TryGet<Tuning>(R"({"rateUsLevel": 4})", Tuning{7, "default"});
    EXPECT_EQ(t.rateUsLevel, 7) << "a missing member is a failure";
    EXPECT_EQ(t.name, "default");
    EXPECT_EQ(JsonReader::TryGet<int>(std::string_view("\xff\xfe"), 3), 3);
}
