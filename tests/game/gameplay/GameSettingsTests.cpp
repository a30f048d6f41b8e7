/*
 * Checks what loading accepts and refuses for the tuning asset: the shipped file, single broken
 * fields, and values exactly on the limits. The tests take the shipped JSON, change some fields,
 * write the result under a scratch content root and load it through the content system. A refusal
 * is judged by the null result, the logged path and reason, and the absence of a cached asset. The
 * shipped fields serve as the valid base throughout, so a failure can be put down to the changed
 * field.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "../framework/FrameworkTestWorld.h"
#include "engine/content/Content.h"
#include "engine/content/FieldJson.h"
#include "game/gameplay/GameSettings.h"

using Pellora::GamePlay::GameSettings;

namespace {

struct GameSettingsTest : ::testing::Test {
    framework_tests::FrameworkTestWorld w;
    // Bound to the content of the world above, so the world has to stay declared first.
    engine::Content& content = engine::Content::Of(w.world);

    static nlohmann::json Shipped() {
        std::ifstream in(std::string(PELLORA_SOURCE_CONTENT_DIR) + "/assets/GameSettings.json");
        return nlohmann::json::parse(in);
    }
    /// A content root holding one GameSettings asset with `fields`.
    std::string Write(const nlohmann::json& fields) {
        // Creating folders that already exist is no error, so a test may call Write repeatedly;
        // each call replaces the previous file.
        std::filesystem::create_directories(w.dataDir + "/content/assets");
        std::ofstream(w.dataDir + "/content/assets/GameSettings.json")
            << nlohmann::json{{"type", "Pellora.GamePlay.GameSettings"}, {"fields", fields}}.dump();
        // The root is set after the file is complete, and the returned path is relative to that
        // root, as LoadAsset expects.
        content.SetRoot(w.dataDir + "/content");
        return "assets/GameSettings.json";
    }
};

}  // namespace

TEST_F(GameSettingsTest, TheShippedAssetHasAllTwentyOneFieldsAndKeepsTheInvariants) {
    nlohmann::json shipped = Shipped();
    // The count is fixed on purpose: adding or dropping a tuning field fails here until the number
    // and the shipped file agree.
    EXPECT_EQ(shipped["fields"].size(), 21u);
    content.SetRoot(PELLORA_SOURCE_CONTENT_DIR);
    auto settings = content.LoadAsset<GameSettings>("assets/GameSettings.json");
    ASSERT_TRUE(settings) << w.log.entries.back().message;
    // One float and one integer are compared with the JSON parsed separately, which shows that the
    // values come from the file and not from defaults.
    EXPECT_FLOAT_EQ(settings->RunSpeed(), shipped["fields"]["runSpeed"].get<float>());
    EXPECT_EQ(settings->LevelEndScorePerPlatform(), shipped["fields"]["levelEndScorePerPlatform"].get<int>());
    EXPECT_GT(settings->HorizontalObstacleShaveRate(), 0);
    EXPECT_LE(settings->PlayerCameraFollowZMin(), settings->PlayerCameraFollowZMax());
}

// Each case breaks one rule. 1e308 fits the parser's double but no float, so it fails earlier and
// with another message than 1e30, which fits a float and breaks only the range. The
// playerCameraFollowZMax case needs the shipped minimum to lie above 0.1.
TEST_F(GameSettingsTest, ABrokenInvariantIsRefusedWithTheFileAndTheField) {
    struct Case {
        const char* field;
        nlohmann::json value;
        const char* why;
    };
    // A null value stands for the field left out.
    const Case cases[] = {
        {"horizontalObstacleShaveRate", 0, "must be from 0.01 to 1000 pieces per second, is 0"},
        {"horizontalObstacleShaveRate", -2, "must be from 0.01 to 1000 pieces per second, is -2"},
        {"levelEndScorePerPlatform", 0, "must be from 1 to 1000 points per panel, is 0"},
        {"playerCameraFollowZMin", -0.5, "must be from 0 to 100, is -0.5"},
        {"playerCameraFollowZMax", 0.1, "must be at least playerCameraFollowZMin"},
        // Positions would turn to NaN, scores overflow and the panel tower never end.
        {"runSpeed", 1e308, "expected a number between -3.4e38 and 3.4e38, found 1e+308"},
        {"runSpeed", 1e30, "must be from 0.1 to 100 world units per second, is 1e+30"},
        {"scorePerHairStack", 2147483647, "must be from 0 to 1000 points per piece, is 2147483647"},
        {"scorePerHairStack", -1, "must be from 0 to 1000 points per piece, is -1"},
        {"levelEndDollyDuration", 1e9, "must be from 0 to 60 seconds, is 1000000000"},
        // Every value comes from the file.
        {"singleStackHeight", nullptr,
         "the field 'singleStackHeight' is missing (every field of Pellora.GamePlay.GameSettings must be given)"},
        {"levelEndDollyDuration", nullptr, "the field 'levelEndDollyDuration' is missing"},
    };
    for (const Case& c : cases) {
        // Fresh shipped fields for each case keep the previous case's fault out of this one.
        nlohmann::json fields = Shipped()["fields"];
        if (c.value.is_null())
            fields.erase(c.field);
        else
            fields[c.field] = c.value;
        std::string path = Write(fields);
        w.log.Clear();
        EXPECT_FALSE(content.LoadAsset<GameSettings>(path)) << c.field;
        // A bad value is reported at the field, as in "/fields/runSpeed: must be from 0.1", but a
        // missing field has no place of its own and is reported at "/fields: the field".
        std::string expected = std::string("assets/GameSettings.json: /fields") +
                               (c.value.is_null() ? "" : std::string("/") + c.field) + ": " + c.why;
        EXPECT_TRUE(w.log.Contains(engine::LogType::Error, expected)) << c.field << " " << c.value.dump();
        // A cached leftover could be handed out for the next case, which loads by the same path.
        EXPECT_EQ(content.FindLoadedAsset(path), nullptr) << "nothing half-loaded stays cached";
    }
    // Fixed, the same file loads.
    std::string path = Write(Shipped()["fields"]);
    EXPECT_TRUE(content.LoadAsset<GameSettings>(path));
}

TEST_F(GameSettingsTest, EveryValueAtEitherEndOfItsRangeLoads) {
    // The bounds as a designer writes them: 0.01 in the file is read as a float just under 0.01.
    for (bool atMax : {false, true}) {
        nlohmann::json fields = Shipped()["fields"];
        // Serves only to list the declared fields with their types; its values are not used.
        GameSettings kinds;
        // The ranges give names and limits but no type, so each is paired by name with its
        // declared field. Fields without a range keep their shipped value.
        for (const engine::DeclaredField& f : engine::DeclaredFields(kinds))
            for (const GameSettings::Range& r : GameSettings::Ranges()) {
                if (std::string_view(f.name) != r.field) continue;
                double v = atMax ? r.max : r.min;
                // Integer fields are written as integers, so the file holds 1000 and not 1000.0.
                if (f.type->kind == engine::FieldType::Kind::Int)
                    fields[r.field] = static_cast<long long>(v);
                else
                    fields[r.field] = v;
            }
        // The two camera limits are tied together: with the minimum raised to its upper bound, the
        // shipped maximum could fall below it. Equal values satisfy "at least", so both sit at 0
        // in the first pass and at 100 in the second.
        fields["playerCameraFollowZMax"] = fields["playerCameraFollowZMin"];
        framework_tests::FrameworkTestWorld fresh;  // each case loads anew
        std::filesystem::create_directories(fresh.dataDir + "/content/assets");
        std::ofstream(fresh.dataDir + "/content/assets/GameSettings.json")
            << nlohmann::json{{"type", "Pellora.GamePlay.GameSettings"}, {"fields", fields}}.dump();
        engine::Content& c = engine::Content::Of(fresh.world);
        c.SetRoot(fresh.dataDir + "/content");
        EXPECT_TRUE(c.LoadAsset<GameSettings>("assets/GameSettings.json"))
            << (atMax ? "max: " : "min: ")
            << (fresh.log.entries.empty() ? "" : fresh.log.entries.back().message);
    }
}
