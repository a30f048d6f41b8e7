/*
 * Holds the save serializer to exact bytes, full round trips and refusal of bad input, in the JSON
 * and the binary layout. Some tests fill a SaveData, pass it through Serialize and Deserialize and
 * compare the values by their variant type; others hand Deserialize bytes built by hand. The two
 * layouts carry the same tree, so one set of checks can loop over both. Warnings are caught by a
 * CaptureSink added to the log, while a refusal comes back as a false result with an error text.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include "StandInServices.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "game/framework/SaveDataSerializer.h"

using namespace framework_tests;
using Pellora::Systems::SaveData;
using Pellora::Systems::SaveDataSerializer;
using Pellora::Systems::SaveFormat;
using Pellora::Systems::SaveValue;
using Pellora::Systems::TypeNameStack;

namespace {

// Puts the CBOR self-description tag D9 D9 F7 in front of the tree, since to_cbor only appends to
// the string it is given. The reader refuses bytes that start with neither this mark nor an
// opening brace.
std::string Binary(const nlohmann::json& tree) {
    std::string bytes = "\xD9\xD9\xF7";
    nlohmann::json::to_cbor(tree, bytes);
    return bytes;
}

// A field of every kind a record holds, and one (a vector) that it does not.
struct KindsRecord : engine::Object {
    // The member initialisers double as the expected values, since the test saves a fresh record.
    // The names given in Describe become keys in the save, so a new or renamed field also changes
    // the expected bytes below.
    ENGINE_OBJECT(KindsRecord, engine::Object, "Pellora.Tests.KindsRecord")
public:
    void Describe(engine::FieldVisitor& v) override {
        v("flag", flag);
        v("count", count);
        v("ratio", ratio);
        v("share", share);
        v("score", score);
        v("worst", worst);
        v("name", name);
        v("where", where);
    }
    bool flag = true;
    int count = -12;
    float ratio = 0.1f;
    // JSON has no number for infinity or NaN, so these travel as the texts "Infinity" and "NaN",
    // in the binary layout too.
    float share = std::numeric_limits<float>::infinity();
    double score = 1.0 / 3.0;
    double worst = std::numeric_limits<double>::quiet_NaN();
    // A two-byte UTF-8 letter and two quotes: JSON must escape the quotes, while the binary layout
    // holds the six bytes c3 85 20 22 71 22 as they are.
    std::string name = "\xC3\x85 \"q\"";
    engine::Vector3 where{1, 2, 3};
};
ENGINE_REGISTER(KindsRecord)

}  // namespace

// Saves written before the field kinds shared their code read these very bytes.
TEST(SaveDataSerializer, ARecordOfEveryKindIsWrittenAsItAlwaysWasAndReadsBack) {
    // Keys come out sorted by name, not in Describe order, because nlohmann::json keeps its
    // objects in a sorted map. The float 0.1f shows as 0.10000000149011612 since it is held as a
    // double when printed.
    const std::string json =
        R"({"r":{"class":"Pellora.Tests.KindsRecord","type":"record","value":{"count":-12,"flag":true,)"
        R"("name":")" "\xC3\x85" R"( \"q\"","ratio":0.10000000149011612,"score":0.3333333333333333,"share":"Infinity",)"
        R"("worst":"NaN"}}})";
    // The same tree in CBOR: a7 opens a map of seven fields, 2b is -12 (0x20 marks a negative, and
    // -1 - 11 = -12), fa starts a four-byte float and fb an eight-byte double. The ratio fits four
    // bytes without loss, whereas 1/3 needs eight.
    const std::string binary =
        "d9d9f7a16172a365636c617373781950656c6c6f72612e54657374732e4b696e64735265636f72646474797065667265636f72646576"
        "616c7565a765636f756e742b64666c6167f5646e616d6566c3852022712265726174696ffa3dcccccd6573636f7265fb3fd555555555"
        "555565736861726568496e66696e69747965776f727374634e614e";
    engine::CaptureSink log;
    engine::Log::AddSink(&log);
    SaveData d;
    // The cast selects the variant's shared_ptr<engine::Object> alternative, the one read back
    // with std::get further down.
    d.Set("r", std::static_pointer_cast<engine::Object>(std::make_shared<KindsRecord>()));
    std::string hex;
    // Going through unsigned char gives two hex digits for bytes from 0x80 up, as 0xD9 gives d9,
    // whatever the sign of plain char.
    for (unsigned char c : SaveDataSerializer::Serialize(d, SaveFormat::Binary)) hex += fmt::format("{:02x}", c);
    EXPECT_EQ(hex, binary);
    std::string text = SaveDataSerializer::Serialize(d, SaveFormat::JSON);
    EXPECT_EQ(text, json);
    // A field of an unsupported kind is left out with a warning; it does not stop the rest of the
    // record from being written.
    EXPECT_EQ(text.find("where"), std::string::npos);
    EXPECT_TRUE(log.Contains("field 'where' of Pellora.Tests.KindsRecord is of a kind the save data cannot hold"));

    SaveData back;
    std::string error;
    std::string changed = text;
    changed.replace(changed.find("-12"), 3, "4000000000");  // past an int: the largest, with a warning
    ASSERT_TRUE(SaveDataSerializer::Deserialize(changed, back, error)) << error;
    // The save names the class only as text, so this cast shows that the reader built the right
    // type from that name.
    auto r = std::dynamic_pointer_cast<KindsRecord>(std::get<std::shared_ptr<engine::Object>>(*back.Find("r")));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->count, std::numeric_limits<int>::max());
    EXPECT_TRUE(log.Contains("field 'count' holds 4000000000"));
    EXPECT_EQ(r->ratio, 0.1f);
    EXPECT_EQ(r->share, std::numeric_limits<float>::infinity());
    EXPECT_EQ(r->score, 1.0 / 3.0);
    // NaN is unequal even to itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(r->worst));
    EXPECT_EQ(r->name, KindsRecord().name);
    engine::Log::RemoveSink(&log);

    // A field of the wrong shape names the field and what it held.
    const struct {
        const char* field;
        const char* value;
        const char* reason;
    } kWrong[] = {
        {"flag", "1", "field 'flag' holds number where a bool is expected"},
        {"count", "1.5", "field 'count' holds number where a int is expected"},
        {"ratio", "\"fast\"", "field 'ratio' holds string where a float is expected"},
        {"score", "null", "field 'score' holds null where a double is expected"},
        {"name", "[]", "field 'name' holds array where a std::string is expected"},
    };
    for (const auto& w : kWrong) {
        // In the format string a doubled brace stands for one brace, and the two single pairs take
        // the field and its value. The value goes in as raw JSON, so text carries its own quotes:
        // the first row ends in "value": {"flag": 1}.
        std::string bytes = fmt::format(
            R"({{"r": {{"type": "record", "class": "Pellora.Tests.KindsRecord", "value": {{"{}": {}}}}}}})", w.field,
            w.value);
        EXPECT_FALSE(SaveDataSerializer::Deserialize(bytes, back, error)) << w.field;
        EXPECT_NE(error.find(w.reason), std::string::npos) << error;
    }
}

TEST(SaveDataSerializer, EveryValueComesBackWithItsTypeInBothFormats) {
    SaveData d;
    // Both ends of the int range must come back exactly, without being taken for values out of
    // range.
    d.Set("int.min", std::numeric_limits<int>::min());
    d.Set("int.max", std::numeric_limits<int>::max());
    d.Set("bool", true);
    d.Set("double", 0.1);
    d.Set("double.whole", 3.0);
    d.Set("double.nan", std::numeric_limits<double>::quiet_NaN());
    d.Set("double.inf", -std::numeric_limits<double>::infinity());
    // The smallest positive double turns into 0 if digits are lost on the way through text.
    d.Set("double.tiny", std::numeric_limits<double>::denorm_min());
    auto stack = std::make_shared<TypeNameStack>();
    stack->Push("Pellora.Systems.GameStates.GameInitialState");
    stack->Push("Pellora.Systems.GameStates.GamePlayingState");
    d.Set("stack", stack);
    d.Set("stack.empty", std::make_shared<TypeNameStack>());
    auto scores = std::make_shared<ScoresRecord>();
    scores->FinalScore = 12.25;
    scores->BestScore = 1e300;
    d.Set("record", std::static_pointer_cast<engine::Object>(scores));

    for (SaveFormat format : {SaveFormat::JSON, SaveFormat::Binary}) {
        SCOPED_TRACE(format == SaveFormat::JSON ? "JSON" : "binary");
        SaveData back;
        std::string error;
        SaveFormat found{};
        // The reader is not told the format; it works it out from the bytes and reports it in
        // found.
        ASSERT_TRUE(SaveDataSerializer::Deserialize(SaveDataSerializer::Serialize(d, format), back, error, &found)) << error;
        EXPECT_EQ(found, format);
        ASSERT_EQ(back.Count(), d.Count());
        // std::get throws when the variant holds another alternative, so these lines check the
        // type as well as the value.
        EXPECT_EQ(std::get<int>(*back.Find("int.min")), std::numeric_limits<int>::min());
        EXPECT_EQ(std::get<int>(*back.Find("int.max")), std::numeric_limits<int>::max());
        EXPECT_EQ(std::get<bool>(*back.Find("bool")), true);
        EXPECT_EQ(std::get<double>(*back.Find("double")), 0.1);
        EXPECT_EQ(std::get<double>(*back.Find("double.whole")), 3.0);  // a whole double stays a double
        EXPECT_TRUE(std::isnan(std::get<double>(*back.Find("double.nan"))));
        EXPECT_EQ(std::get<double>(*back.Find("double.inf")), -std::numeric_limits<double>::infinity());
        EXPECT_EQ(std::get<double>(*back.Find("double.tiny")), std::numeric_limits<double>::denorm_min());
        // Both sides are dereferenced to compare the stacks' contents; the pointers themselves
        // differ after a round trip.
        EXPECT_EQ(*std::get<std::shared_ptr<TypeNameStack>>(*back.Find("stack")), *stack);
        EXPECT_TRUE(std::get<std::shared_ptr<TypeNameStack>>(*back.Find("stack.empty"))->empty());
        auto record = std::dynamic_pointer_cast<ScoresRecord>(std::get<std::shared_ptr<engine::Object>>(*back.Find("record")));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->FinalScore, 12.25);
        EXPECT_EQ(record->BestScore, 1e300);
    }
}

TEST(SaveDataSerializer, MalformedSavesAreRefusedWithWhatAndWhere) {
    using nlohmann::json;
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // Forty wraps around an empty array make 41 nested arrays, more than the reader accepts.
    json deep = json::array();
    for (int i = 0; i < 40; ++i) deep = json::array({deep});
    // The reason is matched as part of the error text. An array is refused at two points: in
    // binary it passes the mark and fails for not being an object, while as text it fails at once
    // for not opening with a brace. In the UTF-8 case, offset 5 is the letter k, after three mark
    // bytes, a1 for the map and 61 for a one-letter text; E2 there starts a three-byte character
    // that never continues.
    const Case cases[] = {
        {"blank", "  \n", "empty"},
        {"not an object", Binary(json::array({1, 2})), "must be an object"},
        {"JSON not starting an object", "[1, 2]", "neither"},
        {"untagged value", R"({"k": 5})", "key 'k'"},
        {"int that is a fraction", R"({"k": {"type": "int", "value": 1.5}})", "key 'k': an int value"},
        {"unknown type", R"({"k": {"type": "float", "value": 1}})", "unknown value type 'float'"},
        {"unknown record", R"({"k": {"type": "record", "class": "Nope.Nothing", "value": {}}})",
         "'Nope.Nothing'"},
        {"component as record",
         R"({"k": {"type": "record", "class": "Pellora.Systems.SaveSystem", "value": {}}})",
         "not a known data type"},
        {"record field of the wrong type",
         R"({"k": {"type": "record", "class": "Pellora.Tests.ScoresRecord", "value": {"BestScore": true}}})",
         "field 'BestScore'"},
        {"stack of numbers", R"({"k": {"type": "typeStack", "value": [1]}})", "only type names"},
        {"empty key", R"({"": {"type": "int", "value": 1}})", "empty key"},
        {"nested too deep", Binary(json{{"k", deep}}), "nested deeper"},
        {"text that is not UTF-8",
         Binary(json{{"k", {{"type", "typeStack"}, {"value", json::array()}}}}).replace(5, 1, "\xE2"),
         "not UTF-8"},
        {"no mark", "\x01\x02\x03", "neither"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveData out;
        // An entry put in beforehand shows that a refused read leaves the caller's data as it was.
        out.Set("kept", 1);
        std::string error;
        EXPECT_FALSE(SaveDataSerializer::Deserialize(c.bytes, out, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(out.Contains("kept"));
    }
}

TEST(SaveDataSerializer, AnOlderRecordWithoutAFieldKeepsTheFieldsDefault) {
    SaveData out;
    std::string error;
    ASSERT_TRUE(SaveDataSerializer::Deserialize(
        R"({"k": {"type": "record", "class": "Pellora.Tests.ScoresRecord", "value": {"FinalScore": 4}}})", out, error))
        << error;
    auto record = std::dynamic_pointer_cast<ScoresRecord>(std::get<std::shared_ptr<engine::Object>>(*out.Find("k")));
    // The save holds the integer 4, which a double field accepts; only BestScore falls back to its
    // initialiser.
    EXPECT_EQ(record->FinalScore, 4);
    EXPECT_EQ(record->BestScore, 0);
}

TEST(SaveDataSerializer, AnIntPastAnIntsRangeReadsAsTheNearestGoodValueWithAWarning) {
    // The rows start one past each end of the range. 18446744073709551615 is 2^64 - 1, which fits
    // only an unsigned 64-bit number and would turn into -1 if squeezed into a signed one. The
    // last row is the largest int itself and must pass without a warning.
    const struct {
        const char* text;
        int expected;
    } kCases[] = {
        {"2147483648", std::numeric_limits<int>::max()},
        {"99999999999", std::numeric_limits<int>::max()},
        {"18446744073709551615", std::numeric_limits<int>::max()},
        {"-2147483649", std::numeric_limits<int>::min()},
        {"2147483647", std::numeric_limits<int>::max()},
    };
    for (const auto& c : kCases) {
        // A new sink for each row keeps the warning count below to that row alone.
        engine::CaptureSink log;
        engine::Log::AddSink(&log);
        for (SaveFormat format : {SaveFormat::JSON, SaveFormat::Binary}) {
            nlohmann::json tree = nlohmann::json::parse(
                std::string(R"({"Orvo.Game.GamesWon": {"type": "int", "value": )") + c.text + "}}");
            std::string bytes = format == SaveFormat::JSON ? tree.dump() : Binary(tree);
            SaveData read;
            std::string error;
            ASSERT_TRUE(SaveDataSerializer::Deserialize(bytes, read, error)) << c.text << ": " << error;
            EXPECT_EQ(std::get<int>(*read.Find("Orvo.Game.GamesWon")), c.expected) << c.text;
        }
        bool clamped = std::string(c.text) != "2147483647";
        // Two warnings, because the row is read once as JSON and once as binary.
        EXPECT_EQ(log.Count(engine::LogType::Warning), clamped ? 2u : 0u) << c.text;
        if (clamped) EXPECT_TRUE(log.Contains("'Orvo.Game.GamesWon' holds")) << c.text;
        engine::Log::RemoveSink(&log);
    }
}
