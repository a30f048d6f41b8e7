/*
 * Checks that the serializable dictionary and hash set survive a trip through JSON and behave as
 * ordinary collections. Writing turns the content into arrays, m_keys and for the dictionary also
 * m_values; reading rebuilds the collection from them. The arrays are optional members that are
 * emptied after a successful rebuild, so tests look at them to see whether it took place.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/util/SerializableDictionary.h"
#include "game/util/SerializableHashSet.h"

using namespace Pellora;

TEST(SerializableDictionary, RoundTripsThroughJsonAndDropsItsArrays) {
    SerializableDictionary<std::string, int> d;
    d["a"] = 1;
    d["b"] = 2;
    nlohmann::json j = d;
    EXPECT_EQ(j["m_keys"].size(), 2u);
    SerializableDictionary<std::string, int> back = j.get<SerializableDictionary<std::string, int>>();
    EXPECT_EQ(back.dictionary(), d.dictionary());
    EXPECT_FALSE(back.m_keys.has_value());
    EXPECT_FALSE(back.m_values.has_value());
}

TEST(SerializableDictionary, RebuildingKeepsTheLaterOfRepeatedKeys) {
    SerializableDictionary<std::string, int> d;
    // Pairs are taken in order, so "a" is first 1 and then overwritten by 3.
    from_json(nlohmann::json{{"m_keys", {"a", "b", "a"}}, {"m_values", {1, 2, 3}}}, d);
    EXPECT_EQ(d.dictionary(), (std::unordered_map<std::string, int>{{"a", 3}, {"b", 2}}));
}

TEST(SerializableDictionary, ArraysOfDifferentLengthsChangeNothing) {
    SerializableDictionary<std::string, int> d;
    d["kept"] = 7;
    // Two keys against one value cannot be paired, so the old content stays and the arrays are
    // kept as read.
    from_json(nlohmann::json{{"m_keys", {"a", "b"}}, {"m_values", {1}}}, d);
    EXPECT_EQ(d.Count(), 1u);
    EXPECT_EQ(d.at("kept"), 7);
    ASSERT_TRUE(d.m_keys.has_value());
    EXPECT_EQ(d.m_keys->size(), 2u);
    EXPECT_EQ(d.m_values->size(), 1u);
}

// The third template argument wraps each value in an object, here under "data", and the value is
// unwrapped again on reading.
TEST(SerializableDictionary, ValuesTheSerializerCannotStoreGoThroughStorage) {
    using Lists = SerializableDictionary<int, std::vector<int>, SerializableDictionaryStorage<std::vector<int>>>;
    Lists d;
    d[1] = {1, 2};
    nlohmann::json j = d;
    EXPECT_EQ(j["m_values"][0]["data"], (nlohmann::json{1, 2}));
    EXPECT_EQ(j.get<Lists>().at(1), (std::vector<int>{1, 2}));
}

TEST(SerializableCollections, CopyFromAnEmptySourceEmpties) {
    SerializableDictionary<std::string, int> d;
    d["a"] = 1;
    d.CopyFrom(std::unordered_map<std::string, int>{});
    EXPECT_EQ(d.Count(), 0u);
    SerializableHashSet<int> s;
    s.Add(1);
    s.CopyFrom(std::vector<int>{});
    EXPECT_EQ(s.Count(), 0u);
}

TEST(SerializableHashSet, RoundTripsAndOffersTheSetAlgebra) {
    SerializableHashSet<int> s;
    // The repeated 3 is stored once, hence three keys in the JSON.
    s.UnionWith(std::vector<int>{1, 2, 3, 3});
    nlohmann::json j = s;
    EXPECT_EQ(j["m_keys"].size(), 3u);
    SerializableHashSet<int> back = j.get<SerializableHashSet<int>>();
    EXPECT_TRUE(back.SetEquals(std::vector<int>{3, 2, 1}));
    EXPECT_FALSE(back.m_keys.has_value());
    back.IntersectWith(std::vector<int>{2, 3, 4});
    EXPECT_TRUE(back.SetEquals(std::vector<int>{2, 3}));
    // Starting from {2, 3}, the shared 3 leaves and the new 5 joins.
    back.SymmetricExceptWith(std::vector<int>{3, 5});
    EXPECT_TRUE(back.SetEquals(std::vector<int>{2, 5}));
    EXPECT_TRUE(back.IsProperSubsetOf(std::vector<int>{2, 5, 9}));
    EXPECT_TRUE(back.Overlaps(std::vector<int>{5}));
    // Reading replaces the former {2, 5} instead of adding to it, and the repeated 4 counts once.
    from_json(nlohmann::json{{"m_keys", {4, 4, 6}}}, back);
    EXPECT_TRUE(back.SetEquals(std::vector<int>{4, 6}));
}
