/*
 * Tests level loading in a running game: restarting a level, switching between normal and bonus
 * levels, refusing wrong data, and what happens when scenes or a track are missing. The fixture
 * runs the game and ticks it until the first level is ready, after which a test changes the level
 * list or asks for another load. Loads take many frames, so the tests tick until an event or a
 * state of the cover shows up. Later tests start a second load at chosen frames around the end of
 * the first and check the cover in each frame of the change. The last one reads the memory cleanup
 * counters when the unload is announced.
 */
#include <gtest/gtest.h>

#include "../e2e/GameRun.h"
#include "engine/content/Content.h"
#include "engine/content/Template.h"
#include "engine/platform/Platform.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/ParticleSystem.h"
#include "game/flow/levels/LevelData.h"
#include "game/flow/levels/controllers/BonusLevelController.h"
#include "game/flow/levels/controllers/DefaultLevelController.h"
#include "game/flow/scenes/SceneSystem.h"
#include "game/gameplay/level/LevelLoader.h"
#include "game/gameplay/pools/WinFXPoolController.h"

using namespace e2e_tests;
using namespace Pellora::Systems::Levels;
using Pellora::Orvo;

namespace {

struct LevelControllerTest : ::testing::Test {
    GameRun run;
    // The states are tested for null first, since the wait may begin before the system exists.
    // Ready here also means that the loading cover has gone, so a test starts with no transition
    // in progress.
    bool Ready() {
        return run.states() && run.states()->CurrentGameState()->Type().IsA(
                                   Pellora::Systems::GameStates::GameReadyState::StaticType()) &&
               run.coverGone();
    }
    void ToReady() { ASSERT_TRUE(run.TickUntil([&] { return Ready(); })); }
    // Returns the list by reference, so assigning to an entry changes what the game loads next.
    std::vector<LevelReference>& Levels() { return run.levels()->GetAllLevels()->Levels; }
    // The path serves both as the level's id and as the path its template is registered under.
    std::shared_ptr<LevelData> CodedLevel(const char* path, const nlohmann::json& node) {
        auto level = std::make_shared<LevelData>();
        level->id = path;
        level->levelTemplate = engine::Content::Of(run.w.world).AddTemplate(path, node);
        return level;
    }
};

}  // namespace

TEST_F(LevelControllerTest, RestartingTheSameLevelRemovesItsContentAndThePooledCopiesThenSpawnsItAgain) {
    ToReady();
    // A pooled effect in the main scene, registered with the in-game pools.
    auto effect = engine::Content::Of(run.w.world)
                      .AddTemplate("code/Effect.json", {{"name", "Effect"}, {"components", {{{"type", "engine.ParticleSystem"}}}}});
    // Placed in the main scene, which stays loaded, so the controller outlives the game scene and
    // can be asked about its copies afterwards.
    auto* fx = run.w.world.CreateGameObject("WinFX", run.mainScene())->AddComponent<Pellora::Systems::InGamePoolSystem::WinFXPoolController>();
    fx->winFXTemplate = effect->root()->GetComponent<engine::ParticleSystem>();
    engine::ParticleSystem* copy = fx->SetWinFx({0, 0, 0}, engine::Quaternion(1, 0, 0, 0));

    ILevelController* controller = run.levels()->CurrentLevelController();
    // A Ref turns false once its object is destroyed, so the old player and loader can be checked
    // after the reload. A plain pointer could not tell.
    engine::Ref<engine::GameObject> oldPlayer(run.w.world.FindWithTag("Player"));
    engine::Ref<engine::Component> oldLoader(run.w.world.FindObjectOfType<Pellora::GamePlay::LevelLoader>());
    std::string level = run.currentLevelId();
    // From here on the counts cover the restart and leave out the first load.
    run.events.Clear();
    run.levels()->ConfigureAndLoadLevel();
    ASSERT_TRUE(run.TickUntil([&] { return run.events.Count("LevelLoadedEvent") > 0; }));
    EXPECT_EQ(run.levels()->CurrentLevelController(), controller);
    EXPECT_FALSE(oldPlayer);
    EXPECT_FALSE(oldLoader);  // the game scene was replaced
    EXPECT_FALSE(run.w.world.Module<engine::ObjectPool>().IsSpawned(copy));
    EXPECT_TRUE(fx->SpawnedObjects().empty());
    EXPECT_EQ(run.events.Count("GameSceneUnloadedEvent:Game"), 1u);
    EXPECT_EQ(run.events.Count("GameSceneLoadedEvent:Game"), 1u);
    EXPECT_EQ(run.currentLevelId(), level);
    std::vector<engine::GameObject*> players;
    run.w.world.FindGameObjectsWithTag("Player", players);
    // Exactly one: the old player is gone and the level was spawned again once.
    EXPECT_EQ(players.size(), 1u);
    EXPECT_EQ(run.Problems(), "");
}

TEST_F(LevelControllerTest, ABonusLevelAfterANormalOneIsLoadedByItsControllerWithoutAFadeInAndSpawnsNothing) {
    ToReady();
    auto bonus = std::make_shared<BonusLevelData>();
    bonus->id = "bonus";
    // Replaces the third entry of the list, which index 2 then selects.
    Levels()[2] = bonus;
    run.levels()->SetLevelIndex(2);
    engine::Ref<engine::GameObject> oldPlayer(run.w.world.FindWithTag("Player"));
    run.events.Clear();
    uint32_t start = run.frame();
    bool appeared = false;
    run.levels()->ConfigureAndLoadLevel();
    ASSERT_TRUE(run.TickUntil([&] {
        // The cover may be appearing for just a few frames, so the flag is gathered in each tick
        // and stays set once it was seen.
        appeared = appeared || run.cover()->IsAppearing();
        return run.events.Count("LevelLoadedEvent") > 0;
    }));
    EXPECT_FALSE(appeared);
    // Both values are unsigned. If the event were missing, FrameOf would give 0 and the difference
    // would wrap to a huge number, so the check would fail and not pass by accident.
    EXPECT_LT(run.events.FrameOf("LevelUnloadedEvent") - start, 6u);  // no 0.3 s fade-in first
    // Compares the type objects themselves, so a class derived from the bonus controller would not
    // pass. The cast goes from the controller interface to the component that implements it.
    EXPECT_EQ(&dynamic_cast<engine::Component*>(run.levels()->CurrentLevelController())->Type(),
              &BonusLevelController::StaticType());
    EXPECT_FALSE(oldPlayer);  // the default controller's spawn managers removed it
    // The bonus level brings no player of its own.
    EXPECT_EQ(run.w.world.FindWithTag("Player"), nullptr);
    EXPECT_EQ(run.events.Count("GameSceneLoadedEvent:Game"), 1u);
    EXPECT_EQ(run.currentLevelId(), "bonus");

    // Back to a normal level: the default controller is no longer on its first load, so it fades in.
    run.levels()->SetLevelIndex(1);
    run.levels()->ConfigureAndLoadLevel();
    ASSERT_TRUE(run.TickUntil([&] { return run.cover()->IsAppearing(); }, 10));
    ASSERT_TRUE(run.TickUntil([&] { return run.w.world.FindWithTag("Player") != nullptr; }));
    EXPECT_EQ(run.Problems(), "");
}

TEST_F(LevelControllerTest, ALevelOfAnotherClassIsRefusedByTheController) {
    ToReady();
    // Takes the default controller directly. Through the level system, bonus data would go to the
    // bonus controller and the refusal would not be reached.
    auto* controller = run.w.world.FindObjectOfType<DefaultLevelController>();
    ASSERT_NE(controller, nullptr);
    BonusLevelData bonus;
    EXPECT_THROW(controller->LoadLevel(&bonus, nullptr), engine::Error);
}

TEST_F(LevelControllerTest, WithoutGameScenesTheLoadStopsWithAnErrorAndTheCoverStaysUp) {
    ToReady();
    // Cleared after the first load, so the game starts normally and the next load is the one that
    // finds no scene.
    Orvo::FindSystem<Pellora::Systems::Scenes::SceneSystem>()->gameScenes.clear();
    run.events.Clear();
    run.levels()->ConfigureAndLoadLevel();
    // A fixed number of ticks, because the event checked below must not arrive and there is
    // nothing to wait for.
    run.Tick(90);
    EXPECT_TRUE(run.w.log.Contains(engine::LogType::Exception, "lists no game scene"));
    EXPECT_EQ(run.events.Count("LevelLoadedEvent"), 0u);
    EXPECT_TRUE(run.cover()->IsVisible());
}

TEST_F(LevelControllerTest, TheLevelIsSpawnedAtTheOriginAndALevelWithoutATrackIsReportedAndStillLoads) {
    // Swapped in before the first tick, so the game's first load already takes this level. The
    // root's own position of (5, 0, 3) differs from the origin, which makes the position check
    // below mean something.
    Levels()[1] = CodedLevel("code/NoTrack.json", {{"name", "NoTrack"},
                                                    {"transform", {{"position", {5, 0, 3}}}},
                                                    {"children", {{{"name", "Player"}, {"tag", "Player"}}}}});
    ASSERT_TRUE(run.TickUntil([&] { return run.events.Count("LevelLoadedEvent") > 0; }));
    EXPECT_TRUE(run.w.log.Contains(engine::LogType::Error, "Platform spline mesh could not be found!"));
    auto* loader = run.w.world.FindObjectOfType<Pellora::GamePlay::LevelLoader>();
    ASSERT_NE(loader, nullptr);
    ASSERT_NE(loader->LoadedLevel(), nullptr);
    EXPECT_EQ(loader->LoadedLevel()->position(), engine::Vector3(0, 0, 0));
    EXPECT_EQ(loader->LoadedLevel()->gameObject()->scene()->name(), "Game");
}

namespace {

// Starts a load of the current level `shift` frames after a level was announced (0: inside the
// announcement), and watches the cover from the moment the old level starts going until the new
// one is announced.
struct LoadOnLoaded {
    GameRun& run;
    int shift;
    // Frames left until the second load starts, or -1 when none is pending.
    int countdown = -1;
    bool started = false, removing = false, newLoaded = false;
    std::vector<std::string> uncovered;  // when the cover was not fully shown during the change

    // Create this once the first level is ready. An announcement from the initial load would
    // otherwise start the countdown too early.
    LoadOnLoaded(GameRun& r, int s) : run(r), shift(s) {
        Pellora::EventManager::RegisterHandler(Pellora::Handler(this, &LoadOnLoaded::OnLoaded));
        Pellora::EventManager::RegisterHandler(Pellora::Handler(this, &LoadOnLoaded::OnUnloaded));
    }
    ~LoadOnLoaded() {
        Pellora::EventManager::UnregisterHandler(Pellora::Handler(this, &LoadOnLoaded::OnLoaded));
        Pellora::EventManager::UnregisterHandler(Pellora::Handler(this, &LoadOnLoaded::OnUnloaded));
    }
    LoadOnLoaded(const LoadOnLoaded&) = delete;

    void OnLoaded(const Events::LevelLoadedEvent&) {
        // The first announcement arms the countdown. One that comes after the second load has
        // started ends the watch.
        if (started) {
            newLoaded = true;
            removing = false;
            return;
        }
        countdown = shift;
        if (shift == 0) Start();
    }
    void OnUnloaded(const Events::LevelUnloadedEvent&) { Check("the level unloaded"); }
    void Start() {
        // Set before the load is requested, so whatever the load announces from then on counts as
        // part of the second change.
        started = true;
        countdown = -1;
        run.levels()->ConfigureAndLoadLevel();
    }
    void Check(const std::string& when) {
        // The unload of the first change also arrives here, before the second load has started,
        // and is ignored.
        if (!started || newLoaded) return;
        // From the first counted unload on, Frame repeats the check each frame until the new level
        // is announced.
        removing = true;
        auto* cover = run.cover();
        // Fully shown means visible, not fading either way, and an alpha of exactly 1. A missing
        // cover counts as uncovered.
        if (!cover || !cover->IsVisible() || cover->IsAppearing() || cover->IsDisappearing() ||
            run.coverAlpha() != 1.0f)
            uncovered.push_back(when + " (frame " + std::to_string(run.frame()) + ", alpha " +
                                std::to_string(run.coverAlpha()) + ")");
    }
    /// Once per frame.
    void Frame() {
        // With a shift of 3 the countdown goes 2, 1, 0 and the load starts on the third call. The
        // idle value -1 fails the first test and is left alone.
        if (countdown > 0 && --countdown == 0) Start();
        if (removing) Check("a frame of the change");
    }
};

// The parameter is the shift handed to LoadOnLoaded.
struct LoadAroundTheEndOfAnother : LevelControllerTest, ::testing::WithParamInterface<int> {};

}  // namespace

// A load started around the end of another — in the frame of its announcement, while its cover
// is going, or after — removes the old level only under the fully shown cover, and finishes.
TEST_P(LoadAroundTheEndOfAnother, WaitsForTheFullCoverBeforeTheOldLevelGoesAndFinishes) {
    ToReady();
    LoadOnLoaded watch(run, GetParam());
    engine::Ref<engine::GameObject> oldPlayer(run.w.world.FindWithTag("Player"));
    run.levels()->ConfigureAndLoadLevel();  // a level change, as Next starts one
    bool done = run.TickUntil(
        [&] {
            // The wait condition doubles as the per-frame hook, so the watcher advances and checks
            // the cover as the game ticks.
            watch.Frame();
            return watch.newLoaded && run.coverGone() && run.w.world.FindWithTag("Player") != nullptr;
        },
        600);
    EXPECT_TRUE(done) << "the second load never finished";
    // Comparing with an empty list makes a failure print each recorded moment with its frame and
    // alpha.
    EXPECT_EQ(watch.uncovered, std::vector<std::string>{});
    EXPECT_FALSE(oldPlayer);
    EXPECT_EQ(run.Problems(), "");
}

// Shift 0 starts the second load inside the announcement's handler; the others start it that many
// frames later.
INSTANTIATE_TEST_SUITE_P(FramesAfterTheAnnouncement, LoadAroundTheEndOfAnother,
                         ::testing::Values(0, 1, 2, 3, 5, 10, 18, 19, 20, 21, 22, 25, 40));

// Between the old level's removal and LevelUnloadedEvent, a level load cleans memory: the garbage
// step, the release of unused assets, the garbage step again.
TEST_F(LevelControllerTest, ALevelLoadCleansMemoryBeforeItAnnouncesTheUnload) {
    ToReady();
    engine::AppSettings& platform = engine::Platform::Current().settings();
    // Copies the counters at the moment of the event, since they may go on rising before the test
    // gets to read them. The value -1 means that the event has not come yet.
    struct AtUnload {
        engine::AppSettings& platform;
        int collections = -1, passes = -1;
        void On(const Events::LevelUnloadedEvent&) {
            collections = platform.garbageCollectionCount();
            passes = platform.unloadPassCount();
        }
    } at{platform};
    Pellora::EventManager::RegisterHandler(Pellora::Handler(&at, &AtUnload::On));
    // The first load may have raised the counters already, so the test compares differences from
    // here.
    int collections = platform.garbageCollectionCount(), passes = platform.unloadPassCount();
    run.levels()->ConfigureAndLoadLevel();
    // An EXPECT and not an ASSERT: returning early would skip the unregistering below and leave a
    // handler pointing at a local that no longer exists.
    EXPECT_TRUE(run.TickUntil([&] { return at.collections >= 0; }));
    Pellora::EventManager::UnregisterHandler(Pellora::Handler(&at, &AtUnload::On));
    EXPECT_EQ(at.collections - collections, 2);
    EXPECT_EQ(at.passes - passes, 1);
}
