/*
 * Drives the scene system through whole frames and checks which scenes end up loaded, in what
 * order events arrive, when callbacks run and how the loading cover behaves. The fixture sets up
 * content, app system and level service; a test then adds the scene system, requests loads into
 * numbered slots and ticks the world. A slot is an index into the list of active scenes: loading
 * into slot 0 replaces what is listed, and a slot past the end appends. Loads take several frames,
 * so a test ticks or settles before it reads the results.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "FlowTestSupport.h"
#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/Template.h"
#include "game/flow/levels/LevelData.h"
#include "game/flow/levels/LevelSystem.h"
#include "game/flow/scenes/SceneSystem.h"
#include "game/framework/FrameworkTestWorld.h"
#include "game/ui/windows/LoadingWindow.h"
#include "game/ui/windows/WindowSystem.h"

using namespace flow_tests;
using namespace Pellora::Systems::Scenes;
using Pellora::Orvo;
using Pellora::Systems::Windows::LoadingType;
using Pellora::Systems::Windows::LoadingWindow;
using Pellora::Systems::Windows::WindowSystem;

namespace {

// Derived from the path of this source file, so the content folder beside it has to exist at that
// path when the tests run.
std::string FixtureContent() { return (std::filesystem::path(__FILE__).parent_path() / "content").string(); }

struct SceneSystemTest : ::testing::Test {
    framework_tests::FrameworkTestWorld w;
    EventLog events;
    SceneSystem* scenes = nullptr;
    int callbacks = 0;

    SceneSystemTest() {
        // The root has to be set before the build list is reloaded, so that the list matches this
        // content. Scenes it does not name, such as Outside, count as invalid.
        engine::Content::Of(w.world).SetRoot(FixtureContent());
        engine::SceneLoader::Of(w.world).ReloadBuildList();
        w.AddAppSystem();
        // A level service with a list and no controller: the first level load finds nothing to load.
        auto* levels = w.world.CreateGameObject("LevelSystem")->AddComponent<Pellora::Systems::Levels::LevelSystem>();
        levels->allLeves = std::make_shared<Pellora::Systems::Levels::AllLevels>();
        // Two entries are the least that gives the level system an entry 1 to resolve; with a
        // shorter list the first level load would raise an error.
        for (int i = 0; i < 2; ++i)
            levels->allLeves->Levels.push_back(std::make_shared<Pellora::Systems::Levels::BonusLevelData>());
    }
    // Both scene lists are filled before EndBuild. Stage is the one scene registered as a game
    // scene, so the tests expect the additional GameScene events for it and not for Alpha or Beta.
    SceneSystem* AddSceneSystem(std::vector<std::string> permanent = {}) {
        w.world.BeginBuild();
        engine::GameObject* go = w.world.CreateGameObject("SceneSystem");
        auto* s = go->AddComponent<SceneSystem>();
        for (auto& p : permanent) s->permanentScenes.emplace_back(p);
        s->gameScenes.emplace_back("scenes/Stage.json");
        w.world.EndBuild({go});
        scenes = s;
        return s;
    }
    // Counts completed loads through the callback; a load of an invalid scene adds nothing.
    void Load(const std::string& scene, int slot, LoadingType type = LoadingType::None) {
        scenes->LoadScene(scene, slot, type, [this] { ++callbacks; });
    }
    /// Long enough for any load here, with the cover's fades.
    void Settle(int frames = 60) { w.Tick(frames); }
    // Matches from the start of the name: "SceneLoadedEvent" picks "SceneLoadedEvent:Alpha" but
    // not "GameSceneLoadedEvent:Stage".
    std::vector<std::string> Only(const std::string& prefix) const {
        std::vector<std::string> out;
        for (auto& n : events.names)
            if (n.rfind(prefix, 0) == 0) out.push_back(n);
        return out;
    }
    // Takes the bare scene name and asks the world, so it also sees scenes that are not in the
    // scene system's list.
    bool Open(const char* name) const { return w.world.FindSceneByName(name) != nullptr; }
};

}  // namespace

TEST_F(SceneSystemTest, TheFirstFrameLoadsThePermanentScenesAndTheFirstLevelLoadFollowsAtItsEnd) {
    // Permanent is listed twice but has to be loaded once, as the single event below shows.
    // Permanent scenes do not take a slot either, so the active list stays empty.
    AddSceneSystem({"scenes/Permanent.json", "scenes/Outside.json", "scenes/Permanent.json"});
    w.Tick();
    EXPECT_TRUE(Open("Permanent"));
    EXPECT_FALSE(Open("Outside"));  // not in the build: skipped without a message
    EXPECT_EQ(Only("SceneLoadedEvent"), std::vector<std::string>{"SceneLoadedEvent:Permanent"});
    EXPECT_TRUE(Only("GameSceneLoadedEvent").empty());
    EXPECT_TRUE(scenes->ActiveScenes().empty());
    EXPECT_EQ(w.log.Count(engine::LogType::Warning), 0u);
    // The first level load ran at the end of that frame: the level service resolved its level.
    auto* levels = Orvo::FindSystem<Pellora::Systems::Levels::LevelSystem>();
    EXPECT_NE(levels->CurrentLevel(), nullptr);
}

TEST_F(SceneSystemTest, ASceneLoadedIntoSlotZeroReplacesEverySlotLastFirstEachUnloadAwaited) {
    AddSceneSystem();
    Load("scenes/Alpha.json", 0);
    Settle();
    Load("scenes/Beta.json", 1);
    Settle();
    ASSERT_EQ(scenes->ActiveScenes(), (std::vector<std::string>{"scenes/Alpha.json", "scenes/Beta.json"}));
    events.Clear();
    std::vector<uint32_t> unloadFrames;
    Load("scenes/Stage.json", 0);
    for (int i = 0; i < 20; ++i) {
        size_t before = Only("SceneUnloadedEvent").size();
        w.Tick();
        // Records a frame once, however many unloads it held. Two unloads in the same frame would
        // leave one entry and fail the size check of 2.
        if (Only("SceneUnloadedEvent").size() > before) unloadFrames.push_back(w.world.time().frameCount);
    }
    std::vector<std::string> expected{"SceneUnloadedEvent:Beta", "SceneUnloadedEvent:Alpha",
                                      "GameSceneLoadedEvent:Stage", "SceneLoadedEvent:Stage"};
    EXPECT_EQ(events.names, expected);
    ASSERT_EQ(unloadFrames.size(), 2u);
    EXPECT_LT(unloadFrames[0], unloadFrames[1]);  // the second unload started after the first was done
    EXPECT_EQ(scenes->ActiveScenes(), std::vector<std::string>{"scenes/Stage.json"});
    EXPECT_EQ(w.world.activeScene()->name(), "Stage");
    EXPECT_EQ(callbacks, 3);
}

TEST_F(SceneSystemTest, ASceneLoadedIntoSlotOneWithOneListedAppends) {
    AddSceneSystem();
    Load("Alpha", 1);  // by bare name; slot 1 past the end unloads nothing
    Settle();
    Load("scenes/Beta.json", 1);
    Settle();
    // The list keeps each scene as the caller wrote it, bare name or path, so a comparison has to
    // use the same spelling.
    EXPECT_EQ(scenes->ActiveScenes(), (std::vector<std::string>{"Alpha", "scenes/Beta.json"}));
    EXPECT_TRUE(Open("Alpha"));
    EXPECT_TRUE(Open("Beta"));
    EXPECT_TRUE(Only("SceneUnloadedEvent").empty());
    EXPECT_EQ(w.world.activeScene()->name(), "Beta");
}

TEST_F(SceneSystemTest, AnEntryUnloadedByOtherCodeIsNotUnloadedAgainAndTheNewSceneIsAppended) {
    AddSceneSystem();
    Load("scenes/Alpha.json", 0);
    Settle();
    // Goes past the scene system, whose entry for Alpha stays in the list. The later load into
    // slot 0 finds the scene closed, raises no unload event, leaves that entry alone and puts Beta
    // after it: two entries, one open scene.
    engine::SceneLoader::Of(w.world).UnloadSceneAsync("scenes/Alpha.json");
    Settle();
    events.Clear();
    Load("scenes/Beta.json", 0);
    Settle();
    EXPECT_TRUE(Only("SceneUnloadedEvent").empty());
    EXPECT_EQ(scenes->ActiveScenes(), (std::vector<std::string>{"scenes/Alpha.json", "scenes/Beta.json"}));
}

TEST_F(SceneSystemTest, GameScenesAnnounceThemselvesBeforeTheGeneralEventOnLoadAndUnload) {
    AddSceneSystem();
    Load("scenes/Stage.json", 0);
    Settle();
    Load("scenes/Alpha.json", 0);
    Settle();
    // Stage gives two events on the way in and two on the way out, the game event first each time.
    // Alpha is not a game scene and gives the general one alone.
    std::vector<std::string> expected{"GameSceneLoadedEvent:Stage", "SceneLoadedEvent:Stage",
                                      "GameSceneUnloadedEvent:Stage", "SceneUnloadedEvent:Stage",
                                      "SceneLoadedEvent:Alpha"};
    EXPECT_EQ(events.names, expected);
}

TEST_F(SceneSystemTest, ValidityTakesBuildPathsAndBareNamesAndOpennessTakesNamesAndPaths) {
    AddSceneSystem();
    EXPECT_TRUE(scenes->IsSceneValid("scenes/Alpha.json"));
    EXPECT_TRUE(scenes->IsSceneValid("Alpha"));
    EXPECT_FALSE(scenes->IsSceneValid("scenes/Outside.json"));
    EXPECT_FALSE(scenes->IsSceneValid("Outside"));
    // A file name with its extension but without its folder is neither a build path nor a bare
    // name.
    EXPECT_FALSE(scenes->IsSceneValid("Alpha.json"));
    EXPECT_FALSE(scenes->IsSceneValid(""));
    EXPECT_FALSE(scenes->IsSceneOpen("Alpha"));
    Load("Alpha", 0);
    Settle();
    EXPECT_TRUE(scenes->IsSceneOpen("Alpha"));
    EXPECT_TRUE(scenes->IsSceneOpen("scenes/Alpha.json"));
}

TEST_F(SceneSystemTest, AnInvalidSceneWarnsAndNeverCallsBack) {
    AddSceneSystem();
    Load("scenes/Outside.json", 0);
    Settle();
    EXPECT_TRUE(w.log.Contains(engine::LogType::Warning, "scenes/Outside.json is not a valid scene!"));
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(Open("Outside"));
}

TEST_F(SceneSystemTest, WithoutACoverTheLoadingWindowIsNeverMadeAndWithOneItIsMadeOnDemand) {
    engine::Content::Of(w.world).LoadTemplate("prefabs/Windows.json")->Instantiate();
    AddSceneSystem();
    // A cover made while a loaded scene is active goes with that scene; the loads below replace
    // the scenes they load, so the main scene is made active again before each.
    engine::Scene* main = w.world.activeScene();
    Load("scenes/Alpha.json", 0, LoadingType::None);
    Settle();
    EXPECT_EQ(w.world.FindObjectOfType<LoadingWindow>(true), nullptr);
    EXPECT_EQ(callbacks, 1);

    w.world.SetActiveScene(main);
    // InOnly brings the cover up and leaves it there, so the callback runs with the cover still
    // visible. The OutOnly load further down has to take down this same window instead of making a
    // second one.
    Load("scenes/Beta.json", 0, LoadingType::InOnly);
    Settle(60);
    auto* cover = w.world.FindObjectOfType<LoadingWindow>(true);
    ASSERT_NE(cover, nullptr);
    EXPECT_TRUE(cover->IsVisible());  // left up
    EXPECT_EQ(callbacks, 2);

    w.world.SetActiveScene(main);
    Load("scenes/Alpha.json", 0, LoadingType::OutOnly);
    Settle(60);
    EXPECT_EQ(w.world.FindObjectOfType<LoadingWindow>(true), cover);
    EXPECT_FALSE(cover->IsVisible());
    EXPECT_TRUE(cover->gameObject()->activeSelf());  // it stays active after it faded out
    EXPECT_NEAR(cover->CanvasGroup()->alpha, 0.0f, 1e-4f);
    EXPECT_EQ(callbacks, 3);
}

TEST_F(SceneSystemTest, ACoveredLoadOfAnInvalidSceneStillShowsAndRemovesTheCover) {
    engine::Content::Of(w.world).LoadTemplate("prefabs/Windows.json")->Instantiate();
    AddSceneSystem();
    Load("scenes/Outside.json", 0, LoadingType::InAndOut);
    bool wasVisible = false;
    for (int i = 0; i < 60; ++i) {
        w.Tick();
        auto* cover = w.world.FindObjectOfType<LoadingWindow>(true);
        // Sampled after each tick, since the cover has come and gone by the end of the loop. The
        // pointer is null in frames before the cover is made.
        wasVisible = wasVisible || (cover && cover->IsVisible());
    }
    EXPECT_TRUE(wasVisible);
    auto* cover = w.world.FindObjectOfType<LoadingWindow>(true);
    ASSERT_NE(cover, nullptr);
    EXPECT_FALSE(cover->IsVisible());
    EXPECT_EQ(callbacks, 0);
}

namespace {
// Runs an action in its per-frame step, `frames` frames after its first one.
struct Later : engine::Component {
    ENGINE_OBJECT(Later, engine::Component, "Tests.Later")
public:
    std::function<void()> action;
    int frames = 0;
    void Update() override {
        // The counter drops on each update and passes zero once. With frames = 2 the updates see
        // 2, 1 and 0, so the action runs in the third one and not again while the counter goes on
        // below zero.
        if (frames-- == 0 && action) action();
    }
};
}  // namespace

// A load's callback waits for every other load still in flight, not only its own.
TEST_F(SceneSystemTest, ALoadsCallbackWaitsForTheOtherLoadsInFlight) {
    AddSceneSystem();
    // Lets the first frame's own loads pass, so that Alpha and Beta are the ones in flight below.
    Settle();
    bool betaOpenAtAlphasCallback = false;
    int alphaCallbacks = 0;
    // Slots 1 and 2 lie past the end of the list, so neither load unloads the other's scene. This
    // callback notes whether Beta is open at the moment it runs, because by the end of the test
    // Beta would be open either way.
    scenes->LoadScene("scenes/Alpha.json", 1, LoadingType::None, [&] {
        ++alphaCallbacks;
        betaOpenAtAlphasCallback = Open("Beta");
    });
    // Beta starts in the next frame's per-frame step, while Alpha's load completes.
    auto* later = w.world.CreateGameObject("Later")->AddComponent<Later>();
    later->frames = 0;
    later->action = [&] { Load("scenes/Beta.json", 2); };
    Settle(10);
    ASSERT_EQ(alphaCallbacks, 1);
    EXPECT_TRUE(betaOpenAtAlphasCallback) << "Alpha's callback ran while Beta was still loading";
    // Alpha has a callback of its own, so this count belongs to Beta alone.
    EXPECT_EQ(callbacks, 1);
}
