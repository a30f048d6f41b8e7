/*
 * Checks how scenes are found, loaded, unloaded and reported. Scenes are requested by name or
 * path, either at once or as an operation that completes during a later world tick. The fixture
 * records the world's loaded and unloaded notifications as strings, so tests can check their order
 * and the state at the moment they arrive. Other tests cover references across objects and
 * templates, the choice of active scene, and failures, which end an operation with a logged error
 * and a raised failure count.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ContentFixture.h"

using namespace engine;
using namespace content_tests;

namespace {
// Listeners are added in the constructor, before a test body runs, so even a test's first load is
// recorded. They capture this fixture and write into its events list.
struct SceneLoaderTest : ContentTest {
    std::vector<std::string> events;
    SceneLoaderTest() {
        world.AddSceneLoadedListener([this](const SceneHandle& h) {
            // The text takes a snapshot of the call counters at the moment of notification.
            // Reading them after the load returns could not tell whether the notification came
            // before or after the awake calls.
            events.push_back("loaded:" + h.name + ":" + std::to_string(Calls::awakes) + ":" +
                             std::to_string(Calls::order.size()));
        });
        world.AddSceneUnloadedListener([this](const SceneHandle& h) {
            // Records whether the handle still reports the scene as loaded while the listener
            // runs.
            events.push_back("unloaded:" + h.name + (h.isLoaded ? ":loaded" : ":gone"));
        });
    }
};
}  // namespace

TEST_F(SceneLoaderTest, TheBuildListAndSceneNames) {
    // The order counts, because a scene's position in this list is its build index.
    ASSERT_EQ(scenes.BuildList(), (std::vector<std::string>{"scenes/Simple.json", "scenes/Level.json"}));
    EXPECT_EQ(scenes.FindInBuild("Level"), "scenes/Level.json");
    EXPECT_EQ(scenes.FindInBuild("scenes/Level.json"), "scenes/Level.json");
    // An unknown name gives an empty string here, and an unknown path gives -1 from the index
    // lookup below; neither is treated as a failure.
    EXPECT_EQ(scenes.FindInBuild("Nope"), "");
    EXPECT_EQ(scenes.BuildIndexOf("Simple"), 0);
    EXPECT_EQ(scenes.BuildIndexOf("scenes/Level.json"), 1);
    EXPECT_EQ(scenes.BuildIndexOf("bad/UnknownField.json"), -1);
}

TEST_F(SceneLoaderTest, LoadSceneBuildsObjectsSettingsAndReferences) {
    Scene* s = scenes.LoadScene("Simple");
    ASSERT_TRUE(s) << LogText();
    EXPECT_EQ(s->path(), "scenes/Simple.json");
    EXPECT_EQ(s->name(), "Simple");
    EXPECT_EQ(s->buildIndex, 0);
    EXPECT_TRUE(s->isLoaded());
    EXPECT_EQ(world.FindSceneByName("Simple"), s);
    EXPECT_EQ(world.FindSceneByPath("scenes/Simple.json"), s);
    // The expected parts are hex bytes over 255, so 0x33 is 51 / 255 = 0.2, and the alpha is 1.
    EXPECT_EQ(s->settings.clearColor, Color(0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1));
    EXPECT_TRUE(s->settings.fog);
    EXPECT_EQ(s->settings.fogEnd, 50.0f);
    ASSERT_EQ(s->roots().size(), 2u);
    EXPECT_EQ(s->roots()[0]->name(), "Root");
    EXPECT_EQ(s->roots()[1]->name(), "Other");
    auto* root = s->roots()[0]->GetComponent<Marker>();
    auto* child = s->roots()[1]->transform()->Find("Child")->gameObject()->GetComponent<Marker>();
    // The reference runs from the first root to a child of the second, so it can be resolved just
    // when both have been built.
    EXPECT_EQ(root->partner.get(), child);
    EXPECT_EQ(root->awakes, 1);
    EXPECT_EQ(child->enables, 1);
    // The first scene loaded into the world's empty initial scene becomes the active one.
    EXPECT_EQ(world.activeScene(), s);
    // The notification comes after every creation and enable call of the scene.
    ASSERT_EQ(events.size(), 1u);
    // Two awake calls and two entries in the call order had been recorded when the listener ran,
    // one pair for each of the scene's two markers.
    EXPECT_EQ(events[0], "loaded:Simple:2:2");
    tw.Tick();
    // One tick gives one update, so the objects are not updated during the load itself.
    EXPECT_EQ(root->updates, 1);
}

TEST_F(SceneLoaderTest, ScenesWithTemplatesAndReferencesIntoThem) {
    Scene* s = scenes.LoadScene("scenes/Level.json");
    ASSERT_TRUE(s) << LogText();
    ASSERT_EQ(s->roots().size(), 3u);
    GameObject* panel = s->roots()[1];
    EXPECT_EQ(panel->name(), "Panel");
    EXPECT_TRUE(panel->activeInHierarchy());
    auto* holder = s->roots()[0]->GetComponent<Everything>();
    // The holder belongs to the scene file while its target sits inside an object made from a
    // template, so the path has to reach into the finished instance.
    EXPECT_EQ(holder->marker.get(), panel->transform()->Find("Play")->gameObject()->GetComponent<Marker>());
    EXPECT_EQ(holder->click.target.get(),
              panel->transform()->Find("Quit")->gameObject()->GetComponent<Clicker>());
    // An inactive root is still built and still counts among the scene's roots.
    EXPECT_FALSE(s->roots()[2]->activeSelf());
    EXPECT_EQ(s->roots()[2]->name(), "Spare");
    EXPECT_TRUE(panel->GetComponent<Probe>()->sawComplete);
    // Objects of the scene are its own, none left in the prototype scene by the build.
    for (GameObject* r : world.prototypeScene()->roots()) EXPECT_NE(r->name(), "<staging>");
}

TEST_F(SceneLoaderTest, LoadingIsAdditiveAndTheActiveSceneStays) {
    Scene* a = scenes.LoadScene("Simple");
    Scene* b = scenes.LoadScene("Level");
    ASSERT_TRUE(a && b);
    // The second load neither replaces the first scene nor takes over as active.
    EXPECT_EQ(world.activeScene(), a);
    EXPECT_TRUE(a->isLoaded());
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(SceneLoaderTest, AsyncLoadCompletesAFrameOrMoreLater) {
    AsyncOperation op = scenes.LoadSceneAsync("Level");
    EXPECT_FALSE(op.IsDone());
    EXPECT_LT(op.Progress(), 1.0f);
    // Until the operation completes, the world does not show a half-built scene under this name.
    EXPECT_EQ(world.FindSceneByName("Level"), nullptr);
    EXPECT_EQ(scenes.PendingCount(), 1u);
    // One tick is enough here; a later test turns off waiting for the parser, and then the number
    // of ticks is open.
    tw.Tick();
    EXPECT_TRUE(op.IsDone()) << LogText();
    EXPECT_EQ(op.Progress(), 1.0f);
    Scene* s = world.FindSceneByName("Level");
    ASSERT_TRUE(s) << LogText();
    EXPECT_EQ(s->roots().size(), 3u);
    EXPECT_EQ(events.size(), 1u);
    EXPECT_EQ(scenes.PendingCount(), 0u);
    EXPECT_EQ(Errors(), 0u) << LogText();
}

namespace {
// Starts an asynchronous load from its per-frame call and records when it is done.
struct AsyncStarter : Component {
    ENGINE_OBJECT(AsyncStarter, Component, "tests.content.AsyncStarter")
public:
    AsyncOperation op;
    bool started = false;
    // Zero in doneFrame means "not seen done yet", which is also how Update knows to record it
    // once.
    uint32_t startFrame = 0, doneFrame = 0;
    void Update() override {
        if (!started) {
            started = true;
            startFrame = Time::frameCount();
            // The loader is looked up through Current because the component has no loader passed
            // to it, unlike the tests, which use the fixture's.
            op = SceneLoader::Current().LoadSceneAsync("Simple");
        } else if (op.IsDone() && !doneFrame) {
            doneFrame = Time::frameCount();
        }
    }
};
}  // namespace

TEST_F(SceneLoaderTest, AsyncLoadStartedInAFrameIsNotDoneInThatFrame) {
    auto* starter = world.CreateGameObject("Starter")->AddComponent<AsyncStarter>();
    tw.Tick();  // the first Update starts the load: this frame's Poll must not complete it
    ASSERT_TRUE(starter->started);
    EXPECT_FALSE(starter->op.IsDone());
    EXPECT_FALSE(world.FindSceneByName("Simple"));
    tw.Tick();
    EXPECT_TRUE(starter->op.IsDone());
    // One more frame, so that Update gets a chance to see the finished operation and note the
    // frame number.
    tw.Tick();
    EXPECT_GT(starter->doneFrame, starter->startFrame);
    EXPECT_TRUE(world.FindSceneByName("Simple"));
}

TEST_F(SceneLoaderTest, AsyncLoadsWithoutWaitingForTheWorker) {
    scenes.SetWaitForParsing(false);
    AsyncOperation op = scenes.LoadSceneAsync("Level");
    // Parsing now runs at its own pace, so the test polls. The limit of 600 ticks, each followed
    // by a sleep of about one millisecond while the load is pending, makes a stuck load fail the
    // check instead of hanging the run.
    for (int i = 0; i < 600 && !op.IsDone(); ++i) {
        tw.Tick();
        if (!op.IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(op.IsDone());
    EXPECT_TRUE(world.FindSceneByName("Level"));
}

TEST_F(SceneLoaderTest, UnloadAsyncCompletesAFrameLater) {
    Scene* s = scenes.LoadScene("Simple");
    ASSERT_TRUE(s);
    auto* m = s->roots()[0]->GetComponent<Marker>();
    // A Ref can be tested after its object is destroyed, which the raw pointer beside it cannot.
    Ref<Marker> ref(m);
    // Drops the entry written by the load above, so the count below covers the unload alone.
    events.clear();
    AsyncOperation op = scenes.UnloadSceneAsync(s);
    EXPECT_FALSE(op.IsDone());
    // The request alone destroys nothing; the objects live on until the tick.
    EXPECT_TRUE(ref);
    tw.Tick();
    EXPECT_TRUE(op.IsDone());
    EXPECT_FALSE(ref);
    EXPECT_EQ(world.FindSceneByName("Simple"), nullptr);
    ASSERT_EQ(events.size(), 1u);
    // When the listener runs, the handle already reports the scene as no longer loaded.
    EXPECT_EQ(events[0], "unloaded:Simple:gone");
    // By name; and of a scene that is not loaded: a warning, done a frame later all the same.
    scenes.LoadScene("Level");
    AsyncOperation byName = scenes.UnloadSceneAsync("Level");
    AsyncOperation none = scenes.UnloadSceneAsync("Nope");
    tw.Tick();
    EXPECT_TRUE(byName.IsDone());
    EXPECT_TRUE(none.IsDone());
    EXPECT_EQ(world.FindSceneByName("Level"), nullptr);
    EXPECT_TRUE(tw.log.Contains(LogType::Warning, "no loaded scene 'Nope'"));
}

TEST_F(SceneLoaderTest, AnAsyncLoadOfABadSceneCompletesWithOneMessage) {
    // Taken before the requests, to show that a failed load leaves no empty or partial scene
    // behind.
    size_t scenesBefore = world.scenes().size();
    AsyncOperation op = scenes.LoadSceneAsync("bad/Malformed.json");
    AsyncOperation unknown = scenes.LoadSceneAsync("NoSuchScene");
    tw.Tick();
    // A failed load still counts as done, so code that waits for the operation does not wait
    // forever.
    EXPECT_TRUE(op.IsDone());
    EXPECT_TRUE(unknown.IsDone());
    EXPECT_EQ(world.scenes().size(), scenesBefore);
    ASSERT_EQ(Errors(), 2u) << LogText();
    EXPECT_TRUE(tw.log.Contains("bad/Malformed.json: line 3, column 59: malformed JSON")) << LogText();
    EXPECT_TRUE(tw.log.Contains("NoSuchScene: no scene named 'NoSuchScene' in build.json")) << LogText();
    EXPECT_TRUE(events.empty());
    // The loader keeps count, so the app can stop on a scene the game cannot go without.
    EXPECT_EQ(scenes.failedLoadCount(), 2u);
    // Both loads failed in the same tick, and the one requested second is reported as the last.
    EXPECT_EQ(scenes.lastFailedLoad(), "NoSuchScene");
    EXPECT_EQ(scenes.LoadScene("bad/Malformed.json"), nullptr);
    // Immediate loads add to the same count as asynchronous ones.
    EXPECT_EQ(scenes.failedLoadCount(), 3u);
    EXPECT_EQ(scenes.lastFailedLoad(), "bad/Malformed.json");
    EXPECT_NE(scenes.LoadScene("Simple"), nullptr);
    // A later success does not reset the count, so it is a running total and not the current
    // state.
    EXPECT_EQ(scenes.failedLoadCount(), 3u);
}

TEST_F(SceneLoaderTest, ABuildListIsOptional) {
    // A second world with its own log, so the warning checked below cannot come from the fixture's
    // world.
    testing_support::TestWorld other;
    // The root is moved one folder down, to a place where no build.json is found.
    Content::Of(other.world).SetRoot(FixtureRoot() + "/assets");
    // The missing list gives an empty result and a warning, not an error.
    EXPECT_TRUE(SceneLoader::Of(other.world).BuildList().empty());
    EXPECT_TRUE(other.log.Contains(LogType::Warning, "build.json: no file 'build.json' in the content root"));
}

