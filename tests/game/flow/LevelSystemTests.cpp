/*
 * Checks how the level system picks a level, hands it to a controller and keeps its numbers, and
 * how a level list and its files are validated and read. The fixture builds a world with one level
 * system and two recording controllers; a test moves the current number by a win event, an id or
 * an index, asks for a load and compares the recorded pointer with the list entry. A later fixture
 * adds a temporary content folder, so that lists and levels come from JSON and the moment of
 * reading can be observed. Entries count from 0, while play starts at entry 1.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "FlowTestSupport.h"
#include "game/flow/levels/AllLevels.h"
#include "game/flow/levels/LevelData.h"
#include "game/flow/levels/LevelSystem.h"
#include "game/flow/levels/controllers/BonusLevelController.h"
#include "game/flow/levels/controllers/DefaultLevelController.h"
#include "engine/content/Content.h"
#include "engine/content/TemplateReference.h"
#include "game/framework/SaveDataSerializer.h"
#include "game/framework/FrameworkTestWorld.h"
#include "support/TempFolder.h"

using namespace flow_tests;
using namespace Pellora::Systems::Levels;
using Pellora::Orvo;

namespace {

// A level controller that only records what it was asked to load.
struct RecordingLevelController : engine::Component, ILevelController {
    ENGINE_OBJECT(RecordingLevelController, engine::Component, "Pellora.Tests.RecordingLevelController")
public:
    // Both vectors grow by one per call, so index i of one belongs to index i of the other. The
    // level pointers are raw and keep nothing alive: compare them while the list still holds the
    // level.
    void LoadLevel(ILevel* level, ILevelController* previous) override {
        loads.push_back(level);
        previousControllers.push_back(previous);
    }
    // Both routines finish at once and announce nothing, so a test that needs the unload
    // announcement calls LevelUnLoaded on the system itself.
    engine::Routine LoadLevelAssetsAndConfiguration() override { co_return; }
    engine::Routine UnLoadLevelAssetsAndConfiguration() override { co_return; }
    std::vector<ILevel*> loads;
    std::vector<ILevelController*> previousControllers;
};
// Derives from the other recorder so that a lookup accepting subclasses could confuse the two; the
// test of the exact class depends on this relation.
struct OtherRecordingLevelController : RecordingLevelController {
    ENGINE_OBJECT(OtherRecordingLevelController, RecordingLevelController, "Pellora.Tests.OtherRecordingLevelController")
};
// Levels written as JSON further down name their controller as text,
// "Pellora.Tests.RecordingLevelController", so the class has to be registered for that name to be
// resolved.
ENGINE_REGISTER(RecordingLevelController)
ENGINE_REGISTER(OtherRecordingLevelController)

std::shared_ptr<AllLevels> MakeList(int count, const engine::TypeInfo& controller = RecordingLevelController::StaticType()) {
    // Name and id follow the index: MakeList(3) holds id-0, id-1 and id-2, so a position can be
    // checked against an id. The levels are put in as finished objects instead of file paths, so
    // these lists need no content folder.
    auto list = std::make_shared<AllLevels>();
    for (int i = 0; i < count; ++i) {
        auto level = std::make_shared<LevelData>();
        level->SetName(fmt::format("Level{}", i));
        level->id = fmt::format("id-{}", i);
        level->levelControllerType = ClassTypeReference(controller);
        list->Levels.push_back(level);
    }
    return list;
}

// The two controller pointers are null until Launch has run. Tests that build a world of their own
// do not call it and use a local recorder instead.
struct LevelSystemTest : ::testing::Test {
    framework_tests::FrameworkTestWorld w;
    EventLog events;
    RecordingLevelController* controller = nullptr;
    OtherRecordingLevelController* other = nullptr;

    // The app system comes first; the level system is then assembled between BeginBuild and
    // EndBuild, so that its list and controllers are in place before EndBuild receives the root
    // object. The controllers sit on a child, so a recorded load also proves that the system looks
    // below its own object. A null list is accepted, for the test that runs without one.
    LevelSystem* Launch(std::shared_ptr<AllLevels> list) {
        w.AddAppSystem();
        w.world.BeginBuild();
        engine::GameObject* go = w.world.CreateGameObject("LevelSystem");
        auto* system = go->AddComponent<LevelSystem>();
        system->allLeves = std::move(list);
        engine::GameObject* child = w.world.CreateGameObject("Controllers");
        child->transform()->SetParent(go->transform());
        controller = child->AddComponent<RecordingLevelController>();
        other = child->AddComponent<OtherRecordingLevelController>();
        w.world.EndBuild({go});
        return system;
    }
    // Writes the save file by hand, under the same keys the tests read back through the save
    // system. Call it before Launch, so that the numbers are on disk when the systems start.
    void StoreLevelNumbers(int current, int highest) {
        Pellora::Systems::SaveData d;
        d.Set("Orvo.Level.CurrentLevelNumber", current);
        d.Set("Orvo.Level.HighestLevelNumber", highest);
        // The unnamed stream is destroyed at the end of this statement, which closes the file, so
        // its text is complete before anything reads it.
        std::ofstream(w.savePath(), std::ios::binary)
            << Pellora::Systems::SaveDataSerializer::Serialize(d, Pellora::Systems::SaveFormat::JSON);
    }
    // Sends the event through the event manager instead of calling the level system. A win moves
    // the numbers but loads nothing; the load needs a ConfigureAndLoadLevel of its own.
    static void Win() {
        Pellora::EventManager::Send(Pellora::Systems::GameStates::Events::GameWonEvent::Create(nullptr));
    }
    // Logged when the current number does not point into the list. Its presence or absence tells a
    // fallback from a load of a valid number.
    const std::string kOutOfIndex = "CurrentLevel number is out of index of AllLevels.";
};

}  // namespace

// Entry 0 lies outside the loop. From 1 the wins give 2, 3 and 4; the fourth win leaves the last
// index, 4, for 1 and not for 0, and the fifth gives 2. The highest number is not wrapped: it goes
// from 1 to 6, past the end of the list.
TEST_F(LevelSystemTest, WinsWalkAFiveLevelListFromOneAndLoopBackToOneWhileTheHighestNumberGrows) {
    LevelSystem* s = Launch(MakeList(5));
    EXPECT_EQ(s->CurrentLevelNumber(), 1);
    EXPECT_EQ(s->HighestLevelNumber(), 1);
    std::vector<int> current, highest;
    for (int i = 0; i < 5; ++i) {
        Win();
        current.push_back(s->CurrentLevelNumber());
        highest.push_back(s->HighestLevelNumber());
    }
    EXPECT_EQ(current, (std::vector<int>{2, 3, 4, 1, 2}));
    EXPECT_EQ(highest, (std::vector<int>{2, 3, 4, 5, 6}));
}

TEST_F(LevelSystemTest, ATwoLevelListStaysOnLevelOne) {
    LevelSystem* s = Launch(MakeList(2));
    // With entries 0 and 1 the loop consists of entry 1 alone, so a win leads from 1 back to 1.
    // The highest number still rises with each win, here from 1 to 4.
    for (int i = 0; i < 3; ++i) {
        Win();
        EXPECT_EQ(s->CurrentLevelNumber(), 1);
    }
    EXPECT_EQ(s->HighestLevelNumber(), 4);
    s->ConfigureAndLoadLevel();
    // One load after three wins: it came from the call above, and the wins themselves loaded
    // nothing.
    ASSERT_EQ(controller->loads.size(), 1u);
    EXPECT_EQ(controller->loads[0], s->GetAllLevels()->Levels[1].get());
}

// The saved 7 survives the start unchanged and is compared with the five entries when a level is
// configured. There it becomes 1, and the corrected number is what the next save holds. The
// highest number may lie past the list, so 12 is written back as it was.
TEST_F(LevelSystemTest, ASavedNumberPastTheListLogsTheErrorAndLoadsLevelOneAndIsSavedAsOne) {
    StoreLevelNumbers(7, 12);
    LevelSystem* s = Launch(MakeList(5));
    EXPECT_EQ(s->CurrentLevelNumber(), 7);
    s->ConfigureAndLoadLevel();
    EXPECT_TRUE(w.log.Contains(engine::LogType::Error, kOutOfIndex));
    ASSERT_EQ(controller->loads.size(), 1u);
    EXPECT_EQ(controller->loads[0], s->GetAllLevels()->Levels[1].get());
    EXPECT_EQ(s->CurrentLevel(), s->GetAllLevels()->Levels[1].get());
    w.save()->SaveAll();
    // The default of 0 differs from both expected values, so a key missing from the save fails the
    // check.
    EXPECT_EQ(w.save()->Get("Orvo.Level.CurrentLevelNumber", 0), 1);
    EXPECT_EQ(w.save()->Get("Orvo.Level.HighestLevelNumber", 0), 12);
}

// An id can lead to entry 0, which wins do not reach, and index 0 counts as valid. An unknown id
// gives -1, and that value stays visible until the next configuration logs the error and replaces
// it with 1.
TEST_F(LevelSystemTest, IdentifiersSelectTheirIndexAndAnUnknownOneFallsBackToEntryOne) {
    LevelSystem* s = Launch(MakeList(5));
    s->SetCurrentLevelNumberViaID("id-0");
    EXPECT_EQ(s->CurrentLevelNumber(), 0);
    s->ConfigureAndLoadLevel();
    EXPECT_EQ(controller->loads.back(), s->GetAllLevels()->Levels[0].get());
    // Has to be checked before the unknown id is tried, because the same text is expected in this
    // log a few steps later.
    EXPECT_FALSE(w.log.Contains(kOutOfIndex));
    s->SetCurrentLevelNumberViaID("no such level");
    EXPECT_EQ(s->CurrentLevelNumber(), -1);
    s->ConfigureAndLoadLevel();
    EXPECT_TRUE(w.log.Contains(engine::LogType::Error, kOutOfIndex));
    EXPECT_EQ(s->CurrentLevelNumber(), 1);
    EXPECT_EQ(controller->loads.back(), s->GetAllLevels()->Levels[1].get());
}

// Index 3 is out of range for both lists, so the index error is logged and entry 1 becomes the
// target. With 0 or 1 entries there is no entry 1 either, and the load ends in an exception that
// tells the size, for example "has 1 level(s)".
TEST_F(LevelSystemTest, ListsTooShortForTheFallbackRaiseAClearError) {
    for (int count : {0, 1}) {
        SCOPED_TRACE(count);
        // Each count gets its own world and log, so the index error of the first pass cannot
        // satisfy the check of the second.
        framework_tests::FrameworkTestWorld local;
        local.AddAppSystem();
        auto* s = local.world.CreateGameObject("LevelSystem")->AddComponent<LevelSystem>();
        s->allLeves = MakeList(count);
        s->SetLevelIndex(3);
        try {
            s->ConfigureAndLoadLevel();
            ADD_FAILURE() << "no error raised";
        } catch (const engine::Error& e) {
            EXPECT_NE(std::string(e.what()).find(fmt::format("has {} level(s)", count)), std::string::npos) << e.what();
        }
        EXPECT_TRUE(local.log.Contains(engine::LogType::Error, kOutOfIndex));
    }
}

// A level whose file could not be loaded leaves its entry empty; the player goes on with the
// next good entry, and at the end of the list with entry 1, as after a win.
TEST_F(LevelSystemTest, EmptyEntriesArePassedOverToTheNextGoodLevel) {
    // Here empty holds the indexes to set to null, start the index play begins from, and loaded
    // the index that has to be played in the end.
    struct Case {
        const char* name;
        std::vector<int> empty;
        int start;
        int loaded;
    };
    // Traced for the last case: entry 4 is empty and ends the list, so the search goes on at 1 and
    // not at 0; entry 1 is empty too, so entry 2 is loaded. The current number follows the search
    // and reads 2 afterwards.
    const Case cases[] = {
        {"one empty entry", {2}, 2, 3},
        {"two in a row", {2, 3}, 2, 4},
        {"the last entry wraps to entry 1", {4}, 4, 1},
        {"entry 1 empty, from the last", {1, 4}, 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        framework_tests::FrameworkTestWorld local;
        local.AddAppSystem();
        local.world.BeginBuild();
        engine::GameObject* go = local.world.CreateGameObject("LevelSystem");
        auto* s = go->AddComponent<LevelSystem>();
        auto list = MakeList(5);
        for (int i : c.empty) list->Levels[static_cast<size_t>(i)] = nullptr;
        s->allLeves = list;
        auto* recorder = go->AddComponent<RecordingLevelController>();
        local.world.EndBuild({go});
        s->SetLevelIndex(c.start);
        s->ConfigureAndLoadLevel();
        ASSERT_EQ(recorder->loads.size(), 1u);
        EXPECT_EQ(recorder->loads[0], list->Levels[static_cast<size_t>(c.loaded)].get());
        EXPECT_EQ(s->CurrentLevelNumber(), c.loaded);
        // The message names the entry the search began with, not the one that was loaded in the
        // end.
        EXPECT_TRUE(
            local.log.Contains(engine::LogType::Error, fmt::format("entry {} of the level list", c.start)));
    }
}

// The search for a good entry wraps from the end of the list to entry 1, so with nothing but empty
// entries it needs an end of its own. That end is an exception, not an endless round.
TEST_F(LevelSystemTest, AListOfOnlyEmptyEntriesRaisesAClearError) {
    framework_tests::FrameworkTestWorld local;
    local.AddAppSystem();
    auto* s = local.world.CreateGameObject("LevelSystem")->AddComponent<LevelSystem>();
    s->allLeves = MakeList(3);
    // The loop takes each entry by reference; a copy would leave the list itself unchanged.
    for (auto& level : s->allLeves->Levels) level = nullptr;
    s->SetLevelIndex(1);
    try {
        s->ConfigureAndLoadLevel();
        ADD_FAILURE() << "no error raised";
    } catch (const engine::Error& e) {
        EXPECT_NE(std::string(e.what()).find("has no level that could be loaded"), std::string::npos)
            << e.what();
    }
}

// Broken entries are passed over, but a list with nothing left to play fails its file, so the
// app stops with the list named instead of waiting on a level that never comes.
TEST_F(LevelSystemTest, AListWithNoPlayableLevelLeftFailsWhenItLoads) {
    struct Case {
        const char* name;
        std::vector<int> empty;
        bool fails;
    };
    // What counts are the entries from 1 on, the ones a win can lead to. Three levels give two of
    // them, which is the 2 in the message below. If both are empty the list fails although entry 0
    // is good; one good entry among them is enough, whatever the state of entry 0.
    const Case cases[] = {
        {"every entry empty", {0, 1, 2}, true},
        {"only the bonus entry left", {1, 2}, true},
        {"one loop entry left", {0, 1}, false},
        {"only the bonus entry empty", {0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = MakeList(3);
        for (int i : c.empty) list->Levels[static_cast<size_t>(i)] = nullptr;
        // Compared with the expectation after the try block, so that one loop serves both the
        // lists that have to throw and those that must not.
        bool failed = false;
        try {
            list->OnValidate();
        } catch (const engine::ContentError& e) {
            failed = true;
            EXPECT_NE(std::string(e.what()).find(
                          "/fields/Levels: none of its 2 level(s) from entry 1 on could be loaded"),
                      std::string::npos)
                << e.what();
        }
        EXPECT_EQ(failed, c.fails);
    }
}

// Two entries are the least that gives the list an entry 1, which is both the start of play and
// the target of the fallback. Validation refuses a shorter list with a content error, while a list
// assigned in code meets the engine error of ConfigureAndLoadLevel instead.
TEST_F(LevelSystemTest, AShortListFailsWhenItLoads) {
    for (int n : {0, 1}) {
        auto list = MakeList(n);
        try {
            list->OnValidate();
            ADD_FAILURE() << n << " level(s) loaded";
        } catch (const engine::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(fmt::format("/fields/Levels: the level list has {} level(s); it needs "
                                                             "at least 2",
                                                             n)),
                      std::string::npos)
                << e.what();
        }
    }
}

// Without a list no number can be in range, so the index error is logged first. There is then no
// level to take a controller class from, and the exception comes from that step. It has to leave
// the current level null and the controllers uncalled.
TEST_F(LevelSystemTest, WithoutAListTheErrorIsLoggedAndChoosingTheControllerRaises) {
    LevelSystem* s = Launch(nullptr);
    EXPECT_THROW(s->ConfigureAndLoadLevel(), engine::Error);
    EXPECT_TRUE(w.log.Contains(engine::LogType::Error, kOutOfIndex));
    EXPECT_EQ(s->CurrentLevel(), nullptr);
    EXPECT_TRUE(controller->loads.empty());
}

// The derived recorder is also a RecordingLevelController, so a lookup by base type could return
// either of them; the counts of 1 and 2 loads show that the exact class decides. The previous
// controller is null on the first load and the base recorder on the second. When the same entry is
// loaded again, the controller is handed itself as the previous one.
TEST_F(LevelSystemTest, TheControllerOfTheLevelsExactClassLoadsAndGetsThePreviousController) {
    auto list = MakeList(3);
    list->Levels[2].get()->levelControllerType = ClassTypeReference(OtherRecordingLevelController::StaticType());
    LevelSystem* s = Launch(list);
    s->ConfigureAndLoadLevel();  // entry 1: the base recording class, not the derived one
    s->SetLevelIndex(2);
    s->ConfigureAndLoadLevel();
    s->ConfigureAndLoadLevel();
    ASSERT_EQ(controller->loads.size(), 1u);
    EXPECT_EQ(controller->previousControllers[0], nullptr);
    ASSERT_EQ(other->loads.size(), 2u);
    EXPECT_EQ(other->previousControllers[0], static_cast<ILevelController*>(controller));
    EXPECT_EQ(other->previousControllers[1], static_cast<ILevelController*>(other));
    EXPECT_EQ(s->CurrentLevelController(), static_cast<ILevelController*>(other));
}

// Launch adds the two recorders but no DefaultLevelController, so the lookup finds nothing. The
// system takes this as a normal outcome: the current controller stays null and no exception is
// thrown.
TEST_F(LevelSystemTest, ALevelWhoseControllerClassIsMissingLoadsNothingSilently) {
    auto list = MakeList(2, DefaultLevelController::StaticType());
    LevelSystem* s = Launch(list);
    // Counted after the launch and before the load, so that the comparison at the end covers the
    // load alone.
    size_t errors = w.log.Count(engine::LogType::Error);
    s->ConfigureAndLoadLevel();
    EXPECT_EQ(s->CurrentLevelController(), nullptr);
    EXPECT_TRUE(controller->loads.empty());
    EXPECT_EQ(w.log.Count(engine::LogType::Error), errors);
}

TEST_F(LevelSystemTest, TheLoadedAndUnloadedAnnouncementsAreEvents) {
    LevelSystem* s = Launch(MakeList(2));
    s->LevelUnLoaded();
    // Neither announcement needs a level configured beforehand. The 42 is just some payload; the
    // check looks at the event names and their order.
    s->LevelLoaded(s->GetAllLevels()->Levels[1].get(), std::any(42));
    EXPECT_EQ(events.names, (std::vector<std::string>{"LevelUnloadedEvent", "LevelLoadedEvent"}));
}

// The part after the comma is not needed to find the class. One reference is resolved three times
// in a row, which shows that a failed Resolve replaces the type found earlier with null instead of
// keeping it. The warning quotes the reference in full, with the part after the comma.
TEST(ClassTypeReference, ResolvesFullNamesWithOrWithoutAnAssemblyAndWarnsAboutUnknownOnes) {
    testing_support::TestWorld tw;
    ClassTypeReference ref;
    ref.classRef = "Pellora.Systems.Levels.BonusLevelController, Pellora";
    ref.Resolve();
    ASSERT_NE(ref.Type(), nullptr);
    EXPECT_EQ(ref.Type()->fullName, "Pellora.Systems.Levels.BonusLevelController");
    ref.classRef = "Pellora.Systems.Levels.DefaultLevelController";
    ref.Resolve();
    ASSERT_NE(ref.Type(), nullptr);
    ref.classRef = "Pellora.Systems.Levels.NoController, Pellora";
    ref.Resolve();
    EXPECT_EQ(ref.Type(), nullptr);
    EXPECT_TRUE(tw.log.Contains(engine::LogType::Warning,
                                "'Pellora.Systems.Levels.NoController, Pellora' was referenced but class type was not found."));
}

// The list names each level by its file and records its id without reading the file; each level,
// and its template, loads when asked for.
TEST(LevelAssets, DefaultToTheirControllersAndShippedLevelsNameTheDefaultController) {
    // Levels made in code, without a file, already know the controller for their kind, and no
    // world is needed to ask them.
    EXPECT_EQ(LevelData().LevelControllerType(), &DefaultLevelController::StaticType());
    EXPECT_EQ(BonusLevelData().LevelControllerType(), &BonusLevelController::StaticType());
    testing_support::TestWorld tw;
    engine::Content& content = engine::Content::Of(tw.world);
    auto list = content.LoadAsset<AllLevels>("assets/levels/AllLevels.json");
    ASSERT_TRUE(list);
    ASSERT_GE(list->Levels.size(), 3u);
    EXPECT_EQ(content.loadedTemplateCount(), 0u);
    EXPECT_EQ(content.loadedAssetCount(), 1u);  // the list alone
    for (LevelReference& entry : list->Levels) {
        SCOPED_TRACE(entry.path);
        // Has to come before Load: a list that had read its levels early would be caught here.
        EXPECT_FALSE(entry.Loaded());
        EXPECT_FALSE(entry.id.empty());
        std::shared_ptr<BaseLevel> level = entry.Load(content);
        ASSERT_TRUE(level);
        // The id in the list is a second record of the one inside the level file. Lookups go by
        // the list, so the two have to agree, and whoever changes an id in a level file has to
        // change it in the list as well.
        EXPECT_EQ(level->ID(), entry.id);
        if (dynamic_cast<BonusLevelData*>(level.get()))
            EXPECT_EQ(level->LevelControllerType(), &BonusLevelController::StaticType());
        else
            EXPECT_EQ(level->LevelControllerType(), &DefaultLevelController::StaticType());
        ASSERT_TRUE(dynamic_cast<LevelData*>(level.get()) || dynamic_cast<BonusLevelData*>(level.get()));
        engine::TemplateReference* tpl = level->ContentTemplate();
        ASSERT_TRUE(tpl);
        // Loading a level yields a reference to its template, not the template; that is read by
        // the separate Load that follows.
        EXPECT_FALSE(tpl->Loaded());
        EXPECT_TRUE(tpl->Load(content)) << level->contentPath();
    }
    // Taken once after the whole walk, so a mere warning from a level or a template fails the test
    // too.
    EXPECT_EQ(tw.log.Count(engine::LogType::Error) + tw.log.Count(engine::LogType::Warning), 0u);
}

namespace {

// Puts the messages into one string, for searching a part of a message over the whole log and for
// the text of a failed check.
std::string LogText(const engine::CaptureSink& log) {
    std::string text;
    for (const engine::LogEntry& e : log.entries) text += e.message + "\n";
    return text;
}

// A content folder holding one level list and the level files a case writes next to it.
struct LevelFolder {
    testing_support::TempFolder dir{"pellora-level-list"};
    // Creates the folders on the way and replaces earlier content, so a later case can write the
    // same path again.
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((dir.path / path).parent_path());
        std::ofstream(dir.path / path, std::ios::trunc) << text;
    }
    // A level played by RecordingLevelController, without content of its own.
    void WriteLevel(const std::string& path, const std::string& id) {
        // Doubled braces are fmt's escape for single ones, so the six at the end come out as
        // three. The one plain pair takes the id.
        Write(path, fmt::format(R"({{"type": "Pellora.Systems.Levels.LevelData", "fields": {{"id": "{}",
              "levelControllerType": {{"classRef": "Pellora.Tests.RecordingLevelController"}}}}}})",
                                id));
    }
    // `entries`: the JSON of each entry of the list.
    void WriteList(const std::vector<std::string>& entries) {
        // The entries are pasted in without quoting or checking, so a test can put an unreadable
        // one, such as a bare null, between good ones.
        std::string joined;
        for (const std::string& e : entries) joined += (joined.empty() ? "" : ", ") + e;
        Write("levels/All.json",
              R"({"type": "Pellora.Systems.Levels.AllLevels", "fields": {"Levels": [)" + joined + "]}}");
    }
};

// Keeps the world of the base fixture: content() belongs to w.world, in which Launch builds the
// level system. Write the files before calling LoadList, which points the content root at the
// folder and then reads the list.
struct LevelListTest : LevelSystemTest {
    LevelFolder folder;
    engine::Content& content() { return engine::Content::Of(w.world); }
    std::shared_ptr<AllLevels> LoadList() {
        content().SetRoot(folder.dir.path.string());
        return content().LoadAsset<AllLevels>("levels/All.json");
    }
    // Asks the content store, which is a different question from an entry's Loaded(): a file can
    // have been read although the entry holds no level.
    bool Read(const std::string& path) { return content().FindLoadedAsset(path) != nullptr; }
};

}  // namespace

// Played levels are read when they start and let go when the next one has replaced them; the
// list alone reads none of them.
TEST_F(LevelListTest, ALevelFileIsReadWhenPlayedAndReleasedOnceTheNextLevelReplacedIt) {
    for (int i = 0; i < 3; ++i) folder.WriteLevel(fmt::format("levels/L{}.json", i), fmt::format("id-{}", i));
    // The last path is spelled with "./" and a double slash, while the checks below ask for
    // "levels/L2.json". Both spellings have to end up as the same loaded file.
    folder.WriteList({R"({"asset": "levels/L0.json", "id": "id-0"})", R"({"asset": "levels/L1.json", "id": "id-1"})",
                      R"({"asset": "./levels//L2.json", "id": "id-2"})"});
    auto list = LoadList();
    ASSERT_TRUE(list);
    LevelSystem* s = Launch(list);
    EXPECT_FALSE(Read("levels/L0.json") || Read("levels/L1.json") || Read("levels/L2.json"));

    s->ConfigureAndLoadLevel();
    ASSERT_EQ(controller->loads.size(), 1u);
    ASSERT_TRUE(list->Levels[1].Loaded());
    EXPECT_EQ(controller->loads[0], list->Levels[1].get());
    EXPECT_EQ(s->CurrentLevel(), list->Levels[1].get());
    EXPECT_FALSE(Read("levels/L0.json") || Read("levels/L2.json"));

    Win();
    // The win moved the number from 1 to 2, so this loads entry 2. The recorder does not report
    // that the old level is gone, so the test makes that call next, and the list then lets go of
    // entry 1.
    s->ConfigureAndLoadLevel();
    s->LevelUnLoaded();  // what the controller announces once the old level is gone
    EXPECT_EQ(controller->loads.back(), list->Levels[2].get());
    EXPECT_FALSE(list->Levels[1].Loaded());
    EXPECT_TRUE(list->Levels[2].Loaded());
    // The store drops files without a user. L1.json has lost its entry's hold by now, while
    // L2.json is still held by entry 2 and has to stay.
    content().ReleaseUnusedAssets();
    EXPECT_FALSE(Read("levels/L1.json"));
    EXPECT_TRUE(Read("levels/L2.json"));
    EXPECT_EQ(w.log.Count(engine::LogType::Error), 0u) << LogText(w.log);
}

// An entry of the list that cannot be read costs that entry only: it is left empty with the error
// naming it, and play goes from the bonus entry to the next good level.
TEST_F(LevelListTest, AnEntryThatCannotBeReadIsLeftEmptyAndPassedOver) {
    // Four ways to miss the form of an entry: null, a bare string, an object with an unknown
    // field, and an id that is a number. The message points at the entry, or at the field inside
    // it when a single field is wrong.
    const struct {
        const char* entry;
        const char* message;
    } cases[] = {
        {"null", "/fields/Levels/1"},
        {R"("levels/L1.json")", "/fields/Levels/1"},
        {R"({"asset": "levels/L1.json", "colour": "red"})", "/fields/Levels/1/colour"},
        {R"({"asset": "levels/L1.json", "id": 7})", "/fields/Levels/1/id"},
    };
    for (int i = 0; i < 3; ++i) folder.WriteLevel(fmt::format("levels/L{}.json", i), fmt::format("id-{}", i));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // The cases share one log, and "/fields/Levels/1" is also the beginning of the longer
        // messages, so leftovers from another case could satisfy the search.
        w.log.entries.clear();
        folder.WriteList({R"({"asset": "levels/L0.json", "id": "id-0"})", c.entry,
                          R"({"asset": "levels/L2.json", "id": "id-2"})"});
        // The previous pass's list went out of scope with its loop body. Releasing it from the
        // store makes LoadList read the rewritten All.json instead of finding the older list.
        content().ReleaseUnusedAssets();
        auto list = LoadList();
        ASSERT_TRUE(list) << LogText(w.log);
        ASSERT_EQ(list->Levels.size(), 3u);
        EXPECT_FALSE(list->Levels[1].IsSet());
        // The bad entry stays as a gap and is not removed, so the entries after it keep their
        // indexes.
        EXPECT_EQ(list->Levels[2].path, "levels/L2.json");
        EXPECT_NE(LogText(w.log).find(c.message), std::string::npos) << LogText(w.log);
        EXPECT_NE(LogText(w.log).find("left empty"), std::string::npos) << LogText(w.log);
        EXPECT_EQ(list->Levels[2].Load(content())->ID(), "id-2");
    }
}

// A level file that cannot be read costs that level when it is played: the message names the
// file and where the list names it, and the player goes on with the next level.
TEST_F(LevelSystemTest, ALevelFileThatCannotBeReadIsNamedWhenPlayedAndTheNextLevelIsPlayed) {
    struct Case {
        const char* name;
        const char* text;  ///< of levels/L1.json; null: no such file
        const char* message;
    };
    const Case cases[] = {
        {"missing", nullptr, "levels/All.json: /fields/Levels/1/asset: no file 'levels/L1.json' in the content root"},
        {"malformed", "{\"type\": ", "levels/L1.json: line 1"},
        {"not a level", R"({"type": "engine.Material", "fields": {}})",
         "'levels/L1.json' is a engine.Material, not a Pellora.Systems.Levels.BaseLevel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelFolder local;
        // Entry 1, where play starts, is the one each case breaks or leaves out. Entries 0 and 2
        // are good, so the load has to end at entry 2.
        for (int i : {0, 2}) local.WriteLevel(fmt::format("levels/L{}.json", i), fmt::format("id-{}", i));
        if (c.text) local.Write("levels/L1.json", c.text);
        local.WriteList({R"({"asset": "levels/L0.json"})", R"({"asset": "levels/L1.json"})",
                         R"({"asset": "levels/L2.json"})"});
        framework_tests::FrameworkTestWorld tw;
        tw.AddAppSystem();
        engine::Content::Of(tw.world).SetRoot(local.dir.path.string());
        auto list = engine::Content::Of(tw.world).LoadAsset<AllLevels>("levels/All.json");
        ASSERT_TRUE(list);  // the list does not read its levels
        tw.world.BeginBuild();
        engine::GameObject* go = tw.world.CreateGameObject("LevelSystem");
        auto* s = go->AddComponent<LevelSystem>();
        s->allLeves = list;
        auto* recorder = go->AddComponent<RecordingLevelController>();
        tw.world.EndBuild({go});
        s->ConfigureAndLoadLevel();
        // Two errors are expected: this one gives the cause found while reading the file, and the
        // next tells which entry was passed over and where play goes on.
        EXPECT_TRUE(tw.log.Contains(engine::LogType::Error, c.message)) << LogText(tw.log);
        EXPECT_TRUE(tw.log.Contains(
            engine::LogType::Error,
            "the level file 'levels/L1.json' of entry 1 of the level list 'levels/All.json' could not be loaded; "
            "going on with entry 2"))
            << LogText(tw.log);
        ASSERT_EQ(recorder->loads.size(), 1u);
        EXPECT_EQ(recorder->loads[0], list->Levels[2].get());
        EXPECT_EQ(s->CurrentLevelNumber(), 2);
    }
}

// Lookups by id go by the ids the list records, without reading a level file; a list that records
// none (written before the index) has its files read for them; a recorded id that is not the
// file's is named when the level is read.
TEST(LevelList, IdsAreFoundThroughTheListsIndexOrByReadingTheFilesOfAListWithout) {
    LevelFolder folder;
    struct Case {
        const char* name;
        std::vector<std::string> recorded;  ///< per entry; "" leaves "id" out
        const char* lookup;
        int index;
        bool readsFiles;
    };
    // A fully recorded list answers even an unknown id, with -1, from its own records. In the
    // partly indexed case id-1 is not among the recorded ids, so entry 1 has to be completed from
    // L1.json before the lookup can succeed.
    const Case cases[] = {
        {"indexed", {"id-0", "id-1", "id-2"}, "id-2", 2, false},
        {"indexed, unknown id", {"id-0", "id-1", "id-2"}, "no-such-id", -1, false},
        {"no index", {"", "", ""}, "id-1", 1, true},
        {"no index, unknown id", {"", "", ""}, "no-such-id", -1, true},
        {"partly indexed", {"id-0", "", "id-2"}, "id-1", 1, true},
    };
    for (int i = 0; i < 3; ++i) folder.WriteLevel(fmt::format("levels/L{}.json", i), fmt::format("id-{}", i));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> entries;
        for (size_t i = 0; i < c.recorded.size(); ++i)
            entries.push_back(c.recorded[i].empty()
                                  ? fmt::format(R"({{"asset": "levels/L{}.json"}})", i)
                                  : fmt::format(R"({{"asset": "levels/L{}.json", "id": "{}"}})", i, c.recorded[i]));
        folder.WriteList(entries);
        // A new world per case starts with nothing loaded, which the asset count below depends on.
        testing_support::TestWorld tw;
        engine::Content& content = engine::Content::Of(tw.world);
        content.SetRoot(folder.dir.path.string());
        auto list = content.LoadAsset<AllLevels>("levels/All.json");
        ASSERT_TRUE(list);
        EXPECT_EQ(list->IndexOfID(c.lookup, content), c.index);
        // The list itself is one loaded asset, so a count above 1 means that at least one level
        // file was read.
        EXPECT_EQ(content.loadedAssetCount() > 1, c.readsFiles);
        EXPECT_EQ(list->IndexOfID(c.lookup, content), c.index);  // the same the second time
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(list->IDAt(i, content), fmt::format("id-{}", i));
            EXPECT_FALSE(list->Levels[i].Loaded());  // read for its id only
        }
        EXPECT_EQ(tw.log.Count(engine::LogType::Error), 0u) << LogText(tw.log);
    }

    // Entry 1 now records old-id while L1.json carries id-1. The lookup goes by the record and
    // returns 1. Loading the level reports the difference as an error but still succeeds, so a
    // wrong record does not cost the level.
    folder.WriteList({R"({"asset": "levels/L0.json", "id": "id-0"})", R"({"asset": "levels/L1.json", "id": "old-id"})"});
    testing_support::TestWorld tw;
    engine::Content& content = engine::Content::Of(tw.world);
    content.SetRoot(folder.dir.path.string());
    auto list = content.LoadAsset<AllLevels>("levels/All.json");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->IndexOfID("old-id", content), 1);
    EXPECT_TRUE(list->Levels[1].Load(content));
    EXPECT_TRUE(tw.log.Contains(engine::LogType::Error,
                                "levels/All.json: /fields/Levels/1/id: the level list records the id 'old-id', but "
                                "'levels/L1.json' has the id 'id-1'"))
        << LogText(tw.log);
}

// A path is checked when its file is read, like the file itself: a bad one costs its level.
TEST_F(LevelListTest, AnEntryWithABadPathIsNamedWhenItsLevelIsRead) {
    for (int i = 0; i < 2; ++i) folder.WriteLevel(fmt::format("levels/L{}.json", i), fmt::format("id-{}", i));
    folder.WriteList({R"({"asset": "levels/L0.json"})", R"({"asset": "levels/L1.json"})", R"({"asset": "../L2.json"})"});
    auto list = LoadList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->Levels.size(), 3u);
    std::string error;
    EXPECT_FALSE(list->Levels[2].Load(content(), &error));
    // With position 0 rfind can match at the very start only, so this is a prefix test: the
    // message has to open with the list file and the place in it. The text handed to the caller is
    // also the one that was logged.
    EXPECT_EQ(error.rfind("levels/All.json: /fields/Levels/2/asset: ", 0), 0u) << error;
    EXPECT_TRUE(w.log.Contains(engine::LogType::Error, error)) << LogText(w.log);
}
