/*
 * Pins down when the world makes its calls on components and in which order. Recorder components
 * append "id:call" to one list owned by the fixture, and the tests build objects, usually clear
 * the list to drop the setup calls, then tick or switch something and compare the list. Because
 * most comparisons are exact, an extra or repeated call fails as surely as a missing one. Other
 * tests cover copying, lookups, exceptions, scene unloading and objects that are destroyed while
 * calls are running.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
// Set only while a LifecycleTest exists; Recorder::Log checks for null, so calls made outside that
// time are dropped.
std::vector<std::string>* g_calls = nullptr;

// Overrides each call only to log it, so the list shows exactly what the world ran and when.
struct Recorder : Component {
    ENGINE_OBJECT(Recorder, Component, "tests.Recorder")
public:
    // AddComponent on an active object runs Awake and OnEnable before the caller can set an id, so
    // those two are logged as "r:Awake" and "r:OnEnable".
    std::string id = "r";
    Ref<Recorder> peer;
    void Describe(FieldVisitor& v) override {
        v("id", id);
        v("peer", peer);
    }
    void Log(const char* what) {
        if (g_calls) g_calls->push_back(id + ":" + what);
    }
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
};

// Has no calls of its own, so the lookup test can use it without adding to the list.
struct Quiet : Component {
    ENGINE_OBJECT(Quiet, Component, "tests.Quiet")
};

// The destructor body clears g_calls before the members go, so the calls made while tw tears down
// the world are not logged.
struct LifecycleTest : ::testing::Test {
    std::vector<std::string> calls;
    TestWorld tw;
    LifecycleTest() { g_calls = &calls; }
    ~LifecycleTest() override { g_calls = nullptr; }
    // Parents the object before adding the Recorder, so Awake and OnEnable already run in the
    // final place in the hierarchy. The id is set afterwards, which is why callers clear the list
    // before they compare.
    Recorder* Make(const std::string& id, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(id);
        if (parent) go->transform()->SetParent(parent, false);
        auto* r = go->AddComponent<Recorder>();
        r->id = id;
        return r;
    }
};
}  // namespace

TEST_F(LifecycleTest, CallsRunInEngineOrderAcrossFrames) {
    Recorder* r = Make("a");
    r->id = "a";
    calls.clear();
    tw.Tick();
    tw.Tick();
    // Two frames give one Start, ahead of the first Update only, and then an Update and LateUpdate
    // pair in each.
    std::vector<std::string> expected{"a:Start", "a:Update", "a:LateUpdate", "a:Update", "a:LateUpdate"};
    EXPECT_EQ(calls, expected);
}

TEST_F(LifecycleTest, AddComponentOnActiveObjectRunsCreationAndEnableAtOnce) {
    GameObject* go = GameObject::Create("x");
    auto* r = go->AddComponent<Recorder>();
    // No frame has run, so Start is not in the list yet.
    EXPECT_EQ(calls, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
    EXPECT_TRUE(r->isActiveAndEnabled());
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheWholeSubtreeOnce) {
    Recorder* parent = Make("p");
    parent->id = "p";
    Recorder* child = Make("c", parent->transform());
    child->id = "c";
    child->gameObject()->SetActive(false);
    calls.clear();
    parent->gameObject()->SetActive(false);
    EXPECT_EQ(calls, std::vector<std::string>{"p:OnDisable"});  // the child was already off
    calls.clear();
    // Sets only the child's own flag. That is what lets it come back below, after its parent, when
    // the parent is switched on.
    child->gameObject()->SetActive(true);  // still off in the hierarchy
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(child->gameObject()->activeInHierarchy());
    parent->gameObject()->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"p:OnEnable", "c:OnEnable"}));
}

TEST_F(LifecycleTest, InactiveObjectGetsCreationCallOnFirstActivation) {
    GameObject* go = GameObject::Create("x");
    // Switched off before the component is added, so that AddComponent has to hold Awake back.
    go->SetActive(false);
    go->AddComponent<Recorder>();
    EXPECT_TRUE(calls.empty());
    go->SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"r:Awake", "r:OnEnable"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndRefsReadNullAfter) {
    Recorder* r = Make("a");
    Ref<Recorder> ref(r);
    Ref<GameObject> goRef(r->gameObject());
    // Uses up Start, so the list below holds only what the destroying frame does.
    tw.Tick();
    calls.clear();
    // Only marks the object. The next Tick still runs its Update and LateUpdate, and the
    // destruction follows them with OnDisable before OnDestroy.
    tw.world.Destroy(r->gameObject());
    EXPECT_TRUE(ref);  // still there for the rest of the frame
    tw.Tick();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(goRef);
    // Destroyed during the previous frame's end: no update in the frame it goes.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:Update", "a:LateUpdate", "a:OnDisable", "a:OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyImmediateDuringUpdateIsSafeForTheWalk) {
    struct Killer : Component {
        ENGINE_OBJECT(Killer, Component, "tests.Killer")
    public:
        Ref<GameObject> victim;
        void Update() override {
            // The Ref reads null once the victim is gone, so the second frame does not destroy it
            // again.
            if (victim) World::Current().DestroyImmediate(victim.get());
        }
    };
    auto* killer = GameObject::Create("k")->AddComponent<Killer>();
    Recorder* victim = Make("v");
    victim->id = "v";
    killer->victim = victim->gameObject();
    tw.Tick();
    EXPECT_FALSE(killer->victim);
    // Looks for one entry rather than the whole list, since whether the victim was updated before
    // it died does not matter here.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "v:OnDestroy"), calls.end());
    tw.Tick();  // nothing dangles
}

TEST_F(LifecycleTest, ComponentEnabledDuringAFrameStartsBeforeItsFirstUpdate) {
    Recorder* r = Make("a");
    r->id = "a";
    // Disabled before any frame has run: Awake is already done, but Start is still owed.
    r->SetEnabled(false);
    tw.Tick();
    calls.clear();
    r->SetEnabled(true);
    tw.Tick();
    // OnEnable comes from SetEnabled itself, and the other three from the Tick after it.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:OnEnable", "a:Start", "a:Update", "a:LateUpdate"}));
}

TEST_F(LifecycleTest, InstantiateCopiesFieldsRemapsInnerRefsAndRunsCallsAfterTheWholeCopy) {
    Recorder* root = Make("root");
    root->id = "root";
    Recorder* child = Make("child", root->transform());
    child->id = "child";
    Recorder* outside = Make("outside");
    root->peer = child;
    // One reference points inside the copied tree and one points out of it, so both outcomes are
    // seen in a single copy.
    child->peer = outside;
    root->transform()->SetLocalPosition({1, 2, 3});
    calls.clear();

    GameObject* copy = tw.world.Instantiate(*root->gameObject());
    auto* copyRoot = copy->GetComponent<Recorder>();
    auto* copyChild = copy->transform()->GetChild(0)->gameObject()->GetComponent<Recorder>();
    EXPECT_EQ(copyRoot->id, "root");
    EXPECT_EQ(copyRoot->peer.get(), copyChild);     // inside: remapped
    EXPECT_EQ(copyChild->peer.get(), outside);      // outside: kept
    EXPECT_EQ(copy->transform()->localPosition(), Vector3(1, 2, 3));
    // The parent gets both its calls before the child gets any. The entries carry the copied ids
    // instead of the default "r", so the fields were already filled in when Awake ran.
    EXPECT_EQ(calls, (std::vector<std::string>{"root:Awake", "root:OnEnable", "child:Awake", "child:OnEnable"}));
}

TEST_F(LifecycleTest, LookupsFollowHierarchyOrderAndActivity) {
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    b->transform()->SetParent(a->transform());
    GameObject* c = GameObject::Create("c");
    c->transform()->SetParent(a->transform());
    auto* qb = b->AddComponent<Quiet>();
    auto* qc = c->AddComponent<Quiet>();
    c->SetTag("Player");
    std::vector<Quiet*> found;
    a->GetComponentsInChildren(found);
    // The order is that of the children under their parent, b before c.
    EXPECT_EQ(found, (std::vector<Quiet*>{qb, qc}));
    EXPECT_EQ(tw.world.FindWithTag("Player"), c);
    c->SetActive(false);
    EXPECT_EQ(tw.world.FindWithTag("Player"), nullptr);
    EXPECT_EQ(a->GetComponentInChildren<Quiet>(), qb);
    b->SetActive(false);
    // The starting object is still active; only its children are off, and without the flag they
    // are skipped.
    EXPECT_EQ(a->GetComponentInChildren<Quiet>(), nullptr);
    EXPECT_EQ(a->GetComponentInChildren<Quiet>(true), qb);
    EXPECT_EQ(tw.world.FindObjectOfType<Quiet>(), nullptr);
    EXPECT_EQ(tw.world.FindObjectOfType<Quiet>(true), qb);
}

TEST_F(LifecycleTest, ExceptionsInCallbacksAreLoggedAndTheFrameGoesOn) {
    struct Thrower : Component {
        ENGINE_OBJECT(Thrower, Component, "tests.Thrower")
    public:
        void Update() override { throw Error("boom"); }
    };
    GameObject::Create("t")->AddComponent<Thrower>();
    // Made after the throwing component, so its Update in the same frame shows that the exception
    // did not end the walk.
    Recorder* r = Make("after");
    r->id = "after";
    tw.Tick();
    EXPECT_TRUE(tw.log.Contains(LogType::Exception, "boom"));
    EXPECT_NE(std::find(calls.begin(), calls.end(), "after:Update"), calls.end());
}

TEST_F(LifecycleTest, UnloadingASceneTearsDownItsObjectsButNotPersistentOnes) {
    Scene* s = tw.world.CreateScene("scenes/Game.json");
    // New objects go into the active scene, so this must come before Make for the unload to have
    // something to destroy.
    tw.world.SetActiveScene(s);
    Recorder* inScene = Make("in");
    Recorder* kept = Make("kept");
    // Takes the object out of the scene's reach, so the unload leaves it alive.
    tw.world.DontDestroyOnLoad(kept->gameObject());
    Ref<Recorder> a(inScene), b(kept);
    std::vector<std::string> unloaded;
    tw.world.AddSceneUnloadedListener([&](const SceneHandle& h) { unloaded.push_back(h.name); });
    tw.world.UnloadScene(s);
    EXPECT_FALSE(a);
    EXPECT_TRUE(b);
    // The handle's name is the file name without folder or extension: "scenes/Game.json" gives
    // "Game".
    EXPECT_EQ(unloaded, std::vector<std::string>{"Game"});
}

TEST_F(LifecycleTest, ComponentsThatDestroyThemselvesOrTheirObjectInAwakeAreSafe) {
    struct SelfDestroyer : Component {
        ENGINE_OBJECT(SelfDestroyer, Component, "tests.SelfDestroyer")
    public:
        bool wholeObject = false;
        void Awake() override {
            if (wholeObject) World::Current().DestroyImmediate(gameObject());
            else World::Current().DestroyImmediate(this);
        }
    };
    GameObject* proto = GameObject::Create("proto");
    // The original stays inactive throughout, so its own Awake never destroys anything and it can
    // be copied a second time.
    proto->SetActive(false);
    proto->AddComponent<SelfDestroyer>();
    proto->AddComponent<Recorder>()->id = "after";
    GameObject* copy = tw.world.Instantiate(*proto);
    // The copy is inactive like its original. Activating it starts the Awake calls, and the first
    // component removes itself while the object's components are being gone through; the Recorder
    // behind it must still get its call.
    copy->SetActive(true);
    EXPECT_EQ(copy->GetComponent<SelfDestroyer>(), nullptr);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "after:Awake"), calls.end());

    // Set on the original, the flag reaches the next copy, whose Awake then destroys the whole
    // object inside SetActive.
    proto->GetComponent<SelfDestroyer>()->wholeObject = true;
    GameObject* gone = tw.world.Instantiate(*proto);
    Ref<GameObject> ref(gone);
    gone->SetActive(true);
    EXPECT_FALSE(ref);
    // Runs a frame afterwards, to show that the world kept nothing that points at the destroyed
    // object.
    tw.Tick();
}
