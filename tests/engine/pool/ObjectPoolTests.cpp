#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/pool/IPoolable.h"
#include "engine/pool/ObjectPool.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
std::vector<std::string>* g_calls = nullptr;
int g_copiesMade = 0;

struct Pooled : Component, IPoolable {
    ENGINE_OBJECT(Pooled, Component, "tests.Pooled")
public:
    Pooled() = default;
    Pooled(const Pooled& o) : Component(o), IPoolable(o), id(o.id), made(++g_copiesMade) {}
    std::string id = "root";
    int made = 0;  // the copy's number: in the order copies were made
    void Record(const char* what) {
        if (g_calls) g_calls->push_back(id + ":" + what);
    }
    void Awake() override { Record("Awake"); }
    void OnEnable() override { Record("OnEnable"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnSpawned() override { Record("OnSpawned"); }
    void OnDespawned() override { Record("OnDespawned"); }
};

// Gives itself back a second after each spawn, as a one-shot effect does.
struct Expiring : Component, IPoolable {
    ENGINE_OBJECT(Expiring, Component, "tests.PoolExpiring")
public:
    void OnSpawned() override { world().Module<ObjectPool>().Despawn(gameObject(), 1.0f); }
};

struct Marker : Component {
    ENGINE_OBJECT(Marker, Component, "tests.PoolMarker")
};

using Calls = std::vector<std::string>;

bool Near(const Vector3& a, const Vector3& b) {
    return glm::length(a - b) < 1e-4f;
}
bool Near(const Quaternion& a, const Quaternion& b) {
    return std::abs(glm::dot(a, b)) > 1 - 1e-5f;
}

struct PoolTest : ::testing::Test {
    TestWorld tw;
    World& world = tw.world;
    ObjectPool& pool = tw.world.Module<ObjectPool>();
    Calls calls;
    GameObject* prefab;  // a template: it lives in the prototype scene and is never active

    PoolTest() {
        g_calls = &calls;
        prefab = MakeTemplate("Bullet");
    }
    ~PoolTest() override { g_calls = nullptr; }

    GameObject* MakeTemplate(const char* name) {
        GameObject* t = world.CreateGameObject(name, world.prototypeScene());
        t->AddComponent<Pooled>();
        GameObject* trail = world.CreateGameObject("Trail", world.prototypeScene());
        trail->transform()->SetParent(t->transform(), false);
        trail->SetActive(false);
        trail->AddComponent<Pooled>()->id = "trail";
        return t;
    }
    Calls Take() {
        Calls out;
        out.swap(calls);
        return out;
    }
};
}  // namespace

TEST_F(PoolTest, ADespawnedCopyComesBackOnTheNextSpawn) {
    GameObject* a = pool.Spawn(prefab);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, prefab);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_TRUE(pool.IsSpawned(a));
    GameObject* b = pool.Spawn(prefab);
    EXPECT_NE(b, a);

    pool.Despawn(a);
    EXPECT_FALSE(a->activeInHierarchy());
    EXPECT_FALSE(pool.IsSpawned(a));
    EXPECT_EQ(a->scene(), world.persistentScene());
    EXPECT_EQ(pool.IdleCount(prefab), 1u);

    EXPECT_EQ(pool.Spawn(prefab), a);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_TRUE(pool.IsSpawned(a));
    EXPECT_EQ(pool.IdleCount(prefab), 0u);
    EXPECT_EQ(pool.CopyCount(prefab), 2u);
}

TEST_F(PoolTest, SpawnNotifiesAfterTheEnableCallsAndDespawnBeforeTheDisableCalls) {
    GameObject* a = pool.Spawn(prefab);
    // The trail child is inactive: it has no enable calls, but hears the pool all the same.
    EXPECT_EQ(Take(), (Calls{"root:Awake", "root:OnEnable", "root:OnSpawned", "trail:OnSpawned"}));
    pool.Despawn(a);
    EXPECT_EQ(Take(), (Calls{"root:OnDespawned", "trail:OnDespawned", "root:OnDisable"}));
    pool.Spawn(prefab);
    EXPECT_EQ(Take(), (Calls{"root:OnEnable", "root:OnSpawned", "trail:OnSpawned"}));
}

TEST_F(PoolTest, ACopyUnderAParentIsPlacedAsANewCopyWouldBe) {
    prefab->transform()->SetLocalPosition({1, 2, 3});
    prefab->transform()->SetLocalEulerAngles({0, 90, 0});
    prefab->transform()->SetLocalScale({2, 2, 2});
    GameObject* parent = world.CreateGameObject("Parent");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetLocalEulerAngles({0, 0, 90});
    parent->transform()->SetLocalScale({3, 3, 3});

    for (bool keepWorld : {false, true}) {
        SCOPED_TRACE(keepWorld ? "keeping the world pose" : "keeping the local pose");
        GameObject* reference = world.Instantiate(*prefab, parent->transform(), keepWorld);
        Transform* want = reference->transform();
        // A new copy, then the same copy again after it was moved about and given back.
        GameObject* copy = pool.Spawn(prefab, parent->transform(), keepWorld);
        for (int use = 0; use < 2; ++use) {
            Transform* got = copy->transform();
            EXPECT_EQ(got->parent(), parent->transform());
            EXPECT_TRUE(Near(got->position(), want->position()));
            EXPECT_TRUE(Near(got->rotation(), want->rotation()));
            EXPECT_TRUE(Near(got->localScale(), want->localScale()));
            got->SetPosition({-7, 7, 7});
            got->SetLocalEulerAngles({30, 0, 0});
            got->SetLocalScale({0.5f, 0.5f, 0.5f});
            pool.Despawn(copy);
            EXPECT_EQ(pool.Spawn(prefab, parent->transform(), keepWorld), copy);
        }
        pool.Despawn(copy);
        world.DestroyImmediate(reference);
    }
}

TEST_F(PoolTest, ACopyAtAPositionIsARootOfTheActiveScene) {
    const Quaternion turn = math::Euler(0, 45, 0);
    GameObject* a = pool.Spawn(prefab, Vector3{1, 0, 5}, turn);
    pool.Despawn(a);
    // Once with the active scene empty, once with a root object in it.
    for (bool sceneHasRoots : {false, true}) {
        SCOPED_TRACE(sceneHasRoots ? "scene with roots" : "empty scene");
        if (sceneHasRoots) world.CreateGameObject("Level");
        Vector3 at{3, 1, sceneHasRoots ? 9.0f : 4.0f};
        ASSERT_EQ(pool.Spawn(prefab, at, turn), a);
        EXPECT_EQ(a->transform()->parent(), nullptr);
        EXPECT_EQ(a->scene(), world.activeScene());
        EXPECT_TRUE(Near(a->transform()->position(), at));
        EXPECT_TRUE(Near(a->transform()->rotation(), turn));
        EXPECT_TRUE(a->activeInHierarchy());
        pool.Despawn(a);
    }
    EXPECT_EQ(world.activeScene()->roots().size(), 1u);  // only "Level": nothing left behind
}

TEST_F(PoolTest, BadCallsAreLoggedAndChangeNothing) {
    GameObject* parent = world.CreateGameObject("Column");
    GameObject* stranger = world.CreateGameObject("AuthoredHair");
    stranger->transform()->SetParent(parent->transform(), false);
    pool.Despawn(stranger);
    EXPECT_TRUE(tw.log.Contains(LogType::Warning, "'AuthoredHair' was not spawned by the pool"));
    EXPECT_TRUE(stranger->activeInHierarchy());
    EXPECT_EQ(stranger->transform()->parent(), parent->transform());

    GameObject* a = pool.Spawn(prefab);
    pool.Despawn(a);
    pool.Despawn(a);
    EXPECT_TRUE(tw.log.Contains(LogType::Warning, "'Bullet' is in the pool already"));
    EXPECT_EQ(pool.IdleCount(prefab), 1u);

    EXPECT_EQ(pool.Spawn(static_cast<GameObject*>(nullptr)), nullptr);
    EXPECT_EQ(pool.Spawn(static_cast<Pooled*>(nullptr), Vector3{0, 0, 0}, math::Identity()), nullptr);
    EXPECT_EQ(tw.log.Count(LogType::Error), 2u);
    EXPECT_TRUE(tw.log.Contains(LogType::Error, "ObjectPool.Spawn: no template given"));
}

TEST_F(PoolTest, CopiesDestroyedWithTheirParentAreDropped) {
    GameObject* level = world.CreateGameObject("Level");
    Ref<GameObject> a = pool.Spawn(prefab, level->transform());
    Ref<GameObject> b = pool.Spawn(prefab, level->transform());
    GameObject* idle = pool.Spawn(prefab, level->transform());
    pool.Despawn(idle);
    world.Destroy(level);
    tw.Tick();
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_EQ(pool.CopyCount(prefab), 1u);

    EXPECT_EQ(pool.Spawn(prefab), idle);
    GameObject* fresh = pool.Spawn(prefab);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->activeInHierarchy());
    EXPECT_EQ(pool.CopyCount(prefab), 2u);
}

// Copies are found by instance id, which a later object takes over once a copy is gone.
TEST_F(PoolTest, AnObjectThatTakesAGoneCopysInstanceIdIsNoCopy) {
    GameObject* a = pool.Spawn(prefab);
    GameObject* kept = pool.Spawn(prefab);
    const uint32_t id = a->instanceId();
    world.Destroy(a);
    tw.Tick();
    GameObject* stranger = world.CreateGameObject("Stranger");
    ASSERT_EQ(stranger->instanceId(), id);  // the id freed last is given out first
    // A new copy takes the gone copy's place in the pool's books.
    GameObject* b = pool.Spawn(prefab);
    ASSERT_NE(b, nullptr);

    EXPECT_FALSE(pool.IsSpawned(stranger));
    pool.Despawn(stranger);
    EXPECT_TRUE(tw.log.Contains(LogType::Warning, "'Stranger' was not spawned by the pool"));
    EXPECT_TRUE(stranger->activeInHierarchy());
    EXPECT_EQ(pool.CopyCount(prefab), 2u);

    for (GameObject* copy : {kept, b}) {
        EXPECT_TRUE(pool.IsSpawned(copy));
        pool.Despawn(copy);
        EXPECT_FALSE(pool.IsSpawned(copy));
    }
    EXPECT_EQ(pool.IdleCount(prefab), 2u);
}

TEST_F(PoolTest, WaitingCopiesOutliveASceneUnload) {
    Scene* level = world.CreateScene("scenes/Level.json");
    world.SetActiveScene(level);
    Ref<GameObject> used = pool.Spawn(prefab, Vector3{0, 0, 0}, math::Identity());
    GameObject* waiting = pool.Spawn(prefab, Vector3{0, 0, 0}, math::Identity());
    pool.Despawn(waiting);
    world.UnloadScene(level);
    EXPECT_FALSE(used);
    EXPECT_EQ(pool.CopyCount(prefab), 1u);
    EXPECT_EQ(pool.Spawn(prefab), waiting);
}

TEST_F(PoolTest, DelayedDespawnWaitsInGameTime) {
    world.time().timeScale = 0.5f;
    GameObject* a = pool.Spawn(prefab);
    pool.Despawn(a, 0.5f);
    tw.TickSeconds(0.9f);  // 0.45 s of game time
    EXPECT_TRUE(pool.IsSpawned(a));
    EXPECT_TRUE(a->activeInHierarchy());
    tw.TickSeconds(0.2f);
    EXPECT_FALSE(pool.IsSpawned(a));
    EXPECT_FALSE(a->activeInHierarchy());

    // A request overtaken by a despawn and a new spawn must not take the copy from its new use.
    ASSERT_EQ(pool.Spawn(prefab), a);
    pool.Despawn(a, 0.5f);
    pool.Despawn(a);
    ASSERT_EQ(pool.Spawn(prefab), a);
    tw.TickSeconds(2.0f);
    EXPECT_TRUE(pool.IsSpawned(a));
    EXPECT_TRUE(a->activeInHierarchy());

    // A request made by the copy's own spawn notification.
    world.time().timeScale = 1;
    GameObject* effect = world.CreateGameObject("Sparkle", world.prototypeScene());
    effect->AddComponent<Expiring>();
    GameObject* e = pool.Spawn(effect);
    ASSERT_NE(e, nullptr);
    tw.TickSeconds(0.9f);
    EXPECT_TRUE(pool.IsSpawned(e));
    tw.TickSeconds(0.2f);
    EXPECT_FALSE(pool.IsSpawned(e));
    EXPECT_EQ(pool.Spawn(effect), e);
}

TEST_F(PoolTest, DespawnAllForOneTemplateOrForEverything) {
    GameObject* other = MakeTemplate("Panel");
    GameObject* column = world.CreateGameObject("Column");
    GameObject* removed = world.CreateGameObject("RemovedHair");
    GameObject* a1 = pool.Spawn(prefab, column->transform());
    GameObject* a2 = pool.Spawn(prefab, column->transform());
    a2->transform()->SetParent(removed->transform(), true);  // moved away after its spawn
    GameObject* b = pool.Spawn(other);

    pool.DespawnAll(prefab);
    EXPECT_FALSE(pool.IsSpawned(a1));
    EXPECT_FALSE(pool.IsSpawned(a2));
    EXPECT_FALSE(a2->activeInHierarchy());
    EXPECT_TRUE(pool.IsSpawned(b));

    pool.DespawnAll();
    EXPECT_FALSE(pool.IsSpawned(b));
    EXPECT_EQ(pool.IdleCount(prefab), 2u);
    EXPECT_EQ(pool.IdleCount(other), 1u);
}

TEST_F(PoolTest, SpawningFromAComponentReturnsTheCopysComponent) {
    prefab->AddComponent<Marker>();
    auto* proto = prefab->GetComponent<Marker>();
    Marker* m = pool.Spawn(proto, Vector3{0, 1, 0}, math::Identity());
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m, proto);
    EXPECT_TRUE(pool.IsSpawned(m));
    EXPECT_EQ(m->gameObject()->GetComponent<Marker>(), m);
    pool.Despawn(m);
    EXPECT_EQ(pool.Spawn(proto), m);
}

TEST_F(PoolTest, ADestroyedTemplateTakesItsCopiesWithIt) {
    GameObject* live = world.CreateGameObject("LiveTemplate");
    Ref<GameObject> waiting = pool.Spawn(live);
    Ref<GameObject> used = pool.Spawn(live);
    pool.Despawn(waiting);
    world.Destroy(live);
    tw.Tick();
    EXPECT_FALSE(waiting);
    ASSERT_TRUE(used);
    pool.Despawn(used);
    tw.Tick();
    EXPECT_FALSE(used);
}

// A level's own templates come and go with every level: the books of a gone template whose copies
// are all gone are taken over, so the table the pool scans does not grow level by level.
TEST_F(PoolTest, TemplatesMadeAndDestroyedLevelAfterLevelKeepTheTableSmall) {
    pool.Spawn(prefab);  // a lasting template beside them
    Ref<GameObject> outliving;
    for (int level = 0; level < 50; ++level) {
        GameObject* panel = world.CreateGameObject("PanelTemplate", world.prototypeScene());
        GameObject* waiting = pool.Spawn(panel);
        Ref<GameObject> used = pool.Spawn(panel);
        pool.Despawn(waiting);
        if (level == 10) outliving = used;  // a copy kept past its template's end holds its books
        world.Destroy(panel);
        tw.Tick();
        if (used && used != outliving) world.Destroy(used.get());
        tw.Tick();
    }
    EXPECT_LE(pool.poolCount(), 3u);
    ASSERT_TRUE(outliving);
    EXPECT_TRUE(pool.IsSpawned(outliving.get()));
    // The lasting template keeps its own books through all of it.
    EXPECT_EQ(pool.CopyCount(prefab), 1u);

    GameObject* fresh = world.CreateGameObject("NewTemplate", world.prototypeScene());
    GameObject* copy = pool.Spawn(fresh);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(pool.CopyCount(fresh), 1u);
    pool.Despawn(copy);
    EXPECT_EQ(pool.IdleCount(fresh), 1u);
    EXPECT_EQ(pool.Spawn(fresh), copy);
}

// Copies made ahead wait without creation calls and are handed out in the order they were made,
// as new copies would have been; spawning them makes no copy, and a copy given back in between is
// taken first, as without the reserve.
TEST_F(PoolTest, ReservedCopiesAreHandedOutAsNewCopiesWouldBe) {
    pool.Reserve(prefab, 3);
    EXPECT_EQ(Take(), Calls{});
    EXPECT_EQ(pool.IdleCount(prefab), 3u);
    pool.Reserve(prefab, 2);  // enough wait already
    EXPECT_EQ(pool.CopyCount(prefab), 3u);

    GameObject* first = pool.Spawn(prefab);
    EXPECT_EQ(Take(), (Calls{"root:Awake", "root:OnEnable", "root:OnSpawned", "trail:OnSpawned"}));
    GameObject* second = pool.Spawn(prefab);
    auto made = [](GameObject* go) { return go->GetComponent<Pooled>()->made; };
    EXPECT_LT(made(first), made(second));
    pool.Despawn(first);
    EXPECT_EQ(pool.Spawn(prefab), first);
    GameObject* third = pool.Spawn(prefab);
    EXPECT_LT(made(second), made(third));
    EXPECT_EQ(pool.CopyCount(prefab), 3u);
    EXPECT_EQ(pool.IdleCount(prefab), 0u);
    EXPECT_NE(pool.Spawn(prefab), nullptr);  // past the reserve: a new copy
    EXPECT_EQ(pool.CopyCount(prefab), 4u);
}
