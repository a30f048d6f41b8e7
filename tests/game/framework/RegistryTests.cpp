#include <gtest/gtest.h>

#include <algorithm>

#include "FrameworkTestWorld.h"
#include "StandInServices.h"

using namespace framework_tests;
using Pellora::Orvo;

namespace {

// Fetches another service from its own initialisation, as services do.
struct FetchingStandIn : Recording<FetchingStandIn> {
    ENGINE_OBJECT(FetchingStandIn, Recording<FetchingStandIn>, "Pellora.Tests.FetchingStandIn")
public:
    // The base runs first, so this service's own call is noted before the nested fetch notes the
    // other's; the order check in the scene test relies on it.
    void Initialize() override {
        Recording::Initialize();
        fetched = Orvo::GetSystem<SoundStandIn>();
    }
    // Not owned; null until Initialize has run.
    SoundStandIn* fetched = nullptr;
};

struct RegistryTest : ::testing::Test {
    FrameworkTestWorld w;
    // No host is added here: a test that wants one calls AddHost or Orvo::Instance, and the others
    // show that fetching works without it.
    RegistryTest() {
        w.AddAppSystem();
        Calls().clear();
    }
    // Matches whole entries of the form "Type.Method". The cast lets the result be compared with
    // unsigned literals such as 1u.
    size_t CountCalls(const std::string& call) { return static_cast<size_t>(std::count(Calls().begin(), Calls().end(), call)); }
    engine::GameObject* AddHost() { return w.world.CreateGameObject("Orvo")->AddComponent<Orvo>()->gameObject(); }
};

}  // namespace

TEST_F(RegistryTest, GetSystemCreatesOneNamedServiceAndInitialisesItOnce) {
    // The baseline for the object count: the first fetch must add exactly one object and the
    // second none.
    size_t objects = w.world.objectCount();
    SoundStandIn* sound = Orvo::GetSystem<SoundStandIn>();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->gameObject()->name(), "SoundStandIn");
    EXPECT_EQ(w.world.objectCount(), objects + 1);
    EXPECT_EQ(Orvo::GetSystem<SoundStandIn>(), sound);
    EXPECT_EQ(w.world.objectCount(), objects + 1);
    // A further Init by hand on a service that is already initialised must do nothing, so both
    // counts below stay at 1.
    sound->Init();
    EXPECT_EQ(CountCalls("SoundStandIn.SetDefaults"), 1u);
    EXPECT_EQ(CountCalls("SoundStandIn.Initialize"), 1u);
    // The service's saved field is in the save data straight after initialisation, though the test
    // has asked for no save.
    EXPECT_TRUE(w.save()->Data().Contains("Orvo.Sound.IsSoundEnabled"));
}

TEST_F(RegistryTest, AServiceInASceneIsInitialisedByTheFirstFetchAndNotAgainByItsCreation) {
    w.world.BeginBuild();
    engine::GameObject* a = w.world.CreateGameObject("Fetching");
    a->AddComponent<FetchingStandIn>();
    engine::GameObject* b = w.world.CreateGameObject("Sound");
    b->transform()->SetParent(a->transform());  // one tree: both are active before either is created
    SoundStandIn* sound = b->AddComponent<SoundStandIn>();
    // Counted after both objects exist, so an equal count at the end shows that the fetches found
    // the scene's services and made no new ones.
    size_t objects = w.world.objectCount();
    // The fetcher's initialisation runs in here and asks for the sound service, which must then
    // not be initialised a second time by its own creation.
    w.world.EndBuild({a});
    EXPECT_EQ(Orvo::GetSystem<FetchingStandIn>()->fetched, sound);
    EXPECT_EQ(Orvo::GetSystem<SoundStandIn>(), sound);
    EXPECT_EQ(w.world.objectCount(), objects);
    EXPECT_EQ(CountCalls("SoundStandIn.Initialize"), 1u);
    // The fetched service finished its initialisation inside the fetcher's.
    auto fetcherInit = std::find(Calls().begin(), Calls().end(), "FetchingStandIn.Initialize");
    // A missing entry would give end(). The count above covers the sound's call, and a missing
    // fetcher call would fail the comparison.
    auto soundInit = std::find(Calls().begin(), Calls().end(), "SoundStandIn.Initialize");
    EXPECT_LT(fetcherInit, soundInit);
}

TEST_F(RegistryTest, ASecondInstanceOfARegisteredTypeIsRaisedAndNeverRegistered) {
    SoundStandIn* first = Orvo::GetSystem<SoundStandIn>();
    // The clash appears as a logged exception; it does not escape from AddComponent, so the test
    // can go on with the second instance.
    SoundStandIn* second = w.world.CreateGameObject("Second")->AddComponent<SoundStandIn>();
    EXPECT_TRUE(w.log.Contains(engine::LogType::Exception, "already registered"));
    EXPECT_EQ(Orvo::GetSystem<SoundStandIn>(), first);
    // The rejected instance still counts as initialised, but its defaults never ran: the single
    // SetDefaults call is the first instance's.
    EXPECT_TRUE(second->IsInitialized());
    EXPECT_EQ(CountCalls("SoundStandIn.SetDefaults"), 1u);
    // Called directly, the same clash is thrown to the caller instead of being logged.
    EXPECT_THROW(Orvo::AddSystem<SoundStandIn>(second), engine::Error);
}

TEST_F(RegistryTest, RemoveServiceRemovesByTypeWhateverInstanceIsPassed) {
    Orvo::GetSystem<SoundStandIn>();
    // A plain local that was never registered; passing it still removes the entry, because the
    // type is the key and the pointer is not compared.
    SoundStandIn other;
    Orvo::RemoveService<SoundStandIn>(&other);
    EXPECT_FALSE(Orvo::IsRegistered<SoundStandIn>());
    Orvo::RemoveService<SoundStandIn>(&other);  // not registered: nothing happens
}

// What a destroyed service does depends on the registry host and on quitting.
TEST(RegistryDestruction, DestroyedServicesUnregisterAndSaveOnlyWhileTheHostLives) {
    // The first two flags set up the run; `unregistered` is the expected outcome, which also
    // decides whether DeInitialize is called.
    struct Case {
        const char* name;
        bool host;
        bool quitting;
        bool unregistered;
    };
    const Case cases[] = {
        {"host alive", true, false, true},
        {"no host", false, false, false},
        {"quitting with host", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameworkTestWorld w;
        w.AddAppSystem();
        if (c.host) w.world.CreateGameObject("Orvo")->AddComponent<Orvo>();
        LevelStandIn* level = Orvo::GetSystem<LevelStandIn>();
        // Differs from the default of 1, so the stored number later tells whether the service
        // saved itself on its way out.
        level->currentLevelNumber = 5;
        Calls().clear();
        if (c.quitting) {
            w.world.Quit();
        } else {
            w.world.Destroy(level->gameObject());
            // Destroy takes effect later, unlike DestroyImmediate, so a tick has to pass before
            // the outcome is checked.
            w.Tick();
        }
        bool deinitialised = std::count(Calls().begin(), Calls().end(), "LevelStandIn.DeInitialize") > 0;
        EXPECT_EQ(deinitialised, c.unregistered);
        EXPECT_EQ(Orvo::IsRegistered<LevelStandIn>(), !c.unregistered);
        if (!c.quitting) {
            // With a host the leaving service saved its 5; without one the save data still holds
            // the 1 from its initialisation.
            EXPECT_EQ(w.save()->Get("Orvo.Level.CurrentLevelNumber", 0), c.unregistered ? 5 : 1);
            // Either way the next fetch gives a live service: a new one.
            LevelStandIn* next = Orvo::GetSystem<LevelStandIn>();
            // Without a host the type is still registered here, so the fetch has to notice that
            // the entry is destroyed and replace it.
            ASSERT_NE(next, nullptr);
            EXPECT_FALSE(next->gameObject()->isDestroyed());
            // A save of everything skips the destroyed one.
            w.save()->SaveAll();
        }
    }
}

TEST_F(RegistryTest, ASecondHostIsReportedAndDestroyedWhileTheFirstStays) {
    AddHost();
    Orvo* first = Orvo::Instance();
    engine::GameObject* dup = w.world.CreateGameObject("Orvo 2");
    dup->AddComponent<Orvo>();
    EXPECT_TRUE(w.log.Contains(engine::LogType::Error, "Another instance of 'Pellora.Orvo' already exists! Destroying self..."));
    // The duplicate component is gone at once, before any tick, while its game object can still be
    // queried.
    EXPECT_EQ(dup->GetComponent<Orvo>(), nullptr);
    // Gives any delayed destruction time to happen, so the checks below would catch the first host
    // being taken down as well.
    w.Tick();
    EXPECT_TRUE(Orvo::HasInstance());
    EXPECT_EQ(Orvo::Instance(), first);
}

TEST_F(RegistryTest, InstanceMakesAHostOnceAndNoneAfterShutDown) {
    EXPECT_FALSE(Orvo::HasInstance());
    // With no host in the world, the first call makes one, in the persistent scene; the second
    // call must return the same one.
    Orvo* host = Orvo::Instance();
    ASSERT_NE(host, nullptr);
    EXPECT_TRUE(Orvo::IsInitialized());
    EXPECT_EQ(host->gameObject()->scene(), w.world.persistentScene());
    EXPECT_EQ(Orvo::Instance(), host);
    w.world.Destroy(host->gameObject());
    w.Tick();
    EXPECT_FALSE(Orvo::HasInstance());
    // Once the host has been destroyed, Instance no longer makes one on demand: it returns null
    // and logs a warning.
    EXPECT_EQ(Orvo::Instance(), nullptr);
    EXPECT_TRUE(w.log.Contains(engine::LogType::Warning, "Singleton Instance 'Pellora.Orvo' already destroyed. Returning null."));
}

// A service first fetched while a level's scene is active outlives that scene: were it made there,
// the level's reload would destroy it, and the one made again in a first run would skip its Load
// and save its default over the player's choice.
TEST_F(RegistryTest, AServiceMadeWhileALevelsSceneIsActiveOutlivesThatScene) {
    engine::Scene* level = w.world.CreateScene("scenes/Game.json");
    // Makes the level's scene the active one, so the check on the service's scene below can tell
    // it from the persistent scene.
    ASSERT_TRUE(w.world.SetActiveScene(level));
    VibrationStandIn* vibration = Orvo::GetSystem<VibrationStandIn>();
    ASSERT_NE(vibration, nullptr);
    EXPECT_EQ(vibration->gameObject()->scene(), w.world.persistentScene());
    EXPECT_FALSE(vibration->isVibrationEnabled) << "its defaults ran";
    // The opposite of the default, so a service made again with its defaults would show in the
    // last check.
    vibration->isVibrationEnabled = true;

    w.world.UnloadScene(level);
    w.Tick();
    EXPECT_EQ(Orvo::GetSystem<VibrationStandIn>(), vibration);
    EXPECT_EQ(CountCalls("VibrationStandIn.Initialize"), 1u);
    w.save()->SaveAll();
    // The fallback is false, so a missing key fails this check just as an overwritten choice
    // would.
    EXPECT_TRUE(w.save()->Get("Orvo.Vibration.IsVibrationEnabled", false));
}
