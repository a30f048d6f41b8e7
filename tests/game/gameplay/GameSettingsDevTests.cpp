/*
 * Changes the tuning file while a player is running and checks, by distance covered and by log
 * lines, which values the game then uses. The fixture switches reloading on, points the world's
 * content at a scratch copy of the tuning file and starts a run. Each test then rewrites that copy
 * and runs a second of frames. The controller and the tests share one tuning object, so a reload
 * shows both in its getters and in the runner's speed. Good edits must apply in place, broken ones
 * must leave the old values standing, and with reloading off an edit must do nothing.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "RunnerTestWorld.h"
#include "engine/content/Content.h"

using namespace gameplay_tests;

namespace {

// A running player whose tuning comes from a temporary copy of the shipped tuning file, with
// reloading switched on as `--dev` does.
struct TuningReloadTest : ::testing::Test {
    // The switch is static and outlives a test, so the destructor turns it off again even when an
    // ASSERT ends the test early. Declared ahead of the world, it is on before the world is built
    // and goes off only after the world is gone.
    struct ReloadOn {
        explicit ReloadOn(bool on) { GameSettings::SetReloadOnChange(on); }
        ~ReloadOn() { GameSettings::SetReloadOnChange(false); }
    };
    ReloadOn reload{true};
    RunnerWorld w;
    std::string root = w.dataDir + "/content";
    std::string file = root + "/assets/GameSettings.json";
    std::shared_ptr<GameSettings> tuning;

    // The order matters: the folder must exist before the copy, the copy before the load, and the
    // content root must be set before the relative asset path can resolve. The controller is then
    // handed the loaded object, so its speed follows the copy.
    void SetUp() override {
        std::filesystem::create_directories(root + "/assets");
        std::filesystem::copy_file(std::string(PELLORA_SOURCE_CONTENT_DIR) + "/assets/GameSettings.json", file);
        w.content().SetRoot(root);
        tuning = w.content().LoadAsset<GameSettings>("assets/GameSettings.json");
        ASSERT_TRUE(tuning);
        w.controller->gameSettings = tuning;
        w.input->PointerDown();
        w.Tick();
        // Distances are measured from here on, so a player that has not started would make the
        // speed checks meaningless.
        ASSERT_TRUE(w.controller->IsRunning());
    }

    // Parsed anew from the source folder on each call, so edits start from the shipped values and
    // do not pile up.
    static nlohmann::json Shipped() {
        std::ifstream in(std::string(PELLORA_SOURCE_CONTENT_DIR) + "/assets/GameSettings.json");
        return nlohmann::json::parse(in);
    }
    /// Writes the file as an editor would and moves its modification time on, so that the edit
    /// shows on file systems whose clock is coarse.
    void Edit(const std::string& text) {
        // The error code form does not throw when a test has removed the file; the current time
        // then stands in for the old stamp.
        std::error_code gone;
        auto before = std::filesystem::last_write_time(file, gone);
        if (gone) before = std::filesystem::file_time_type::clock::now();
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the stamp is set and no late flush can overwrite it.
        std::ofstream(file, std::ios::trunc) << text;
        std::filesystem::last_write_time(file, before + std::chrono::seconds(2));
    }
    void EditRunSpeed(float speed) {
        nlohmann::json doc = Shipped();
        doc["fields"]["runSpeed"] = speed;
        Edit(doc.dump(2));
    }
    /// World units the player runs in one second of frames.
    float RunOneSecond() {
        // Sixty ticks make one second, so the distance in z equals the speed: at speed 3 the
        // difference is 3.
        float z = w.player()->position().z;
        w.Tick(60);
        return w.player()->position().z - z;
    }
};

}  // namespace

TEST_F(TuningReloadTest, AnEditMidRunTakesEffectAtTheNextUse) {
    float shipped = Shipped()["fields"]["runSpeed"].get<float>();
    EXPECT_NEAR(RunOneSecond(), shipped, 1e-3f);

    EditRunSpeed(2 * shipped);
    EXPECT_NEAR(RunOneSecond(), 2 * shipped, 1e-3f) << "the running player reads the edited speed";
    EXPECT_FLOAT_EQ(tuning->RunSpeed(), 2 * shipped);
    EXPECT_TRUE(w.log.Contains(engine::LogType::Log, "assets/GameSettings.json: tuning reloaded"));
    EXPECT_EQ(w.content().FindLoadedAsset("assets/GameSettings.json"), tuning) << "reloaded in place, still shared";

    // An unchanged file is not read again: one line per edit.
    w.Tick(30);
    // The log is not cleared in this test, so the count covers the edit, the second of running
    // after it and these 30 frames.
    EXPECT_EQ(w.LogCount("tuning reloaded"), 1u);
}

TEST_F(TuningReloadTest, ABrokenEditIsLoggedWithTheFileAndFieldAndTheLastGoodValuesStay) {
    struct Case {
        const char* name;
        std::function<std::string()> text;
        const char* logged;  ///< part of the one error line
    };
    // The inner lambda captures by copy because it is called from the loop, long after this call
    // and its arguments have ended.
    auto withField = [](const char* field, nlohmann::json value) {
        return [=] {
            nlohmann::json doc = Shipped();
            doc["fields"][field] = value;
            return doc.dump(2);
        };
    };
    // Each text is built only when its case runs. The misspelt field is added beside the correct
    // one, so the extra name is the sole fault. In the 1e999 case, 26 characters precede the
    // number on the second line, hence column 27.
    const Case cases[] = {
        {"half-written JSON", [] { return std::string("{\n  \"type\": \"Pellora.GamePlay.GameSettings\",\n  \"fields\": {\n"); },
         "assets/GameSettings.json: line "},
        {"mistyped value", withField("runSpeed", "fast"), "assets/GameSettings.json: /fields/runSpeed: "},
        {"unknown field", withField("runSpeeed", 9), "assets/GameSettings.json: /fields/runSpeeed: "},
        {"broken invariant", withField("horizontalObstacleShaveRate", 0),
         "assets/GameSettings.json: /fields/horizontalObstacleShaveRate: must be from 0.01 to 1000"},
        // A number no type holds: the parser's range error, not an abort.
        {"number out of range",
         [] { return std::string("{\"type\": \"Pellora.GamePlay.GameSettings\",\n \"fields\": {\"slideSpeed\": 1e999}}"); },
         "assets/GameSettings.json: line 2, column 27: malformed JSON: number overflow parsing '1e999'"},
        {"value out of range", withField("runSpeed", 1e308), "assets/GameSettings.json: /fields/runSpeed: "},
        {"field left out", [] {
             nlohmann::json doc = Shipped();
             doc["fields"].erase("singleStackHeight");
             return doc.dump();
         },
         "assets/GameSettings.json: /fields: the field 'singleStackHeight' is missing"},
        {"another type", [] {
             nlohmann::json doc = Shipped();
             doc["type"] = "Pellora.GamePlay.Other";
             return doc.dump();
         },
         "assets/GameSettings.json: /type: "},
    };
    // A good edit comes first, so the values to hold on to are those of a reload and not of the
    // first load.
    EditRunSpeed(3);
    w.Tick();
    ASSERT_FLOAT_EQ(tuning->RunSpeed(), 3);
    float rate = tuning->HorizontalObstacleShaveRate();

    for (const Case& c : cases) {
        // Clearing here lets the count of one below belong to this case alone; the 60 frames in
        // between would show an error repeated per frame.
        w.log.Clear();
        Edit(c.text());
        EXPECT_NEAR(RunOneSecond(), 3, 1e-3f) << c.name << ": the player runs on the last good speed";
        EXPECT_FLOAT_EQ(tuning->RunSpeed(), 3) << c.name;
        EXPECT_FLOAT_EQ(tuning->HorizontalObstacleShaveRate(), rate) << c.name << ": nothing of the edit applied";
        EXPECT_EQ(w.log.Count(engine::LogType::Error), 1u) << c.name << ": one line per edit, not one per frame";
        EXPECT_TRUE(w.log.Contains(engine::LogType::Error, c.logged)) << c.name;
        EXPECT_TRUE(w.log.Contains(engine::LogType::Error, "the last good values stay")) << c.name;
    }

    // The file gone is the same: logged once, the values kept.
    w.log.Clear();
    std::filesystem::remove(file);
    w.Tick(10);
    EXPECT_FLOAT_EQ(tuning->RunSpeed(), 3);
    EXPECT_EQ(w.log.Count(engine::LogType::Error), 1u);
    EXPECT_TRUE(w.log.Contains(engine::LogType::Error, "assets/GameSettings.json"));

    // Fixed, it applies again.
    EditRunSpeed(5);
    EXPECT_NEAR(RunOneSecond(), 5, 1e-3f);
}


// The fixture has already loaded the asset with reloading on, so this covers switching it off
// later, in the middle of a run.
TEST_F(TuningReloadTest, WithReloadingOffAnEditWaitsForTheNextStart) {
    GameSettings::SetReloadOnChange(false);
    float shipped = Shipped()["fields"]["runSpeed"].get<float>();
    EditRunSpeed(2 * shipped);
    EXPECT_NEAR(RunOneSecond(), shipped, 1e-3f);
    EXPECT_FALSE(w.log.Contains("tuning reloaded"));
}
