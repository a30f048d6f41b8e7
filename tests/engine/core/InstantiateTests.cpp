#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/BlockCache.h"
#include "engine/core/Fields.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
struct Holder : Component {
    ENGINE_OBJECT(Holder, Component, "tests.instantiate.Holder")
public:
    int value = 0;
    Ref<GameObject> object;
    Ref<Transform> xform;
    Ref<Holder> holder;
    std::vector<Ref<Holder>> holders;
    Ref<GameObject> outside;
    void Describe(FieldVisitor& v) override {
        v("value", value);
        v("object", object);
        v("xform", xform);
        v("holder", holder);
        v("holders", holders);
        v("outside", outside);
    }
};

struct NoCopy : Component {
    ENGINE_OBJECT(NoCopy, Component, "tests.instantiate.NoCopy")
public:
    NoCopy() = default;
    NoCopy(const NoCopy&) = delete;
};

// Copies another template while it is itself being copied.
struct Spawner : Component {
    ENGINE_OBJECT(Spawner, Component, "tests.instantiate.Spawner")
public:
    static inline const GameObject* inner = nullptr;
    Ref<GameObject> made;
    Ref<Holder> later;  // a component copied after this one
    Spawner() = default;
    Spawner(const Spawner& o) : Component(o), later(o.later) {
        if (inner) made = World::Current().Instantiate(*inner);
    }
    void Describe(FieldVisitor& v) override { v("later", later); }
};

struct InstantiateTest : ::testing::Test {
    TestWorld tw;
    GameObject* Make(const std::string& name, GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create(name, tw.world.prototypeScene());
        if (parent) go->transform()->SetParent(parent->transform(), false);
        return go;
    }
    static GameObject* Child(GameObject* go, int i) { return go->transform()->GetChild(i)->gameObject(); }
};
}  // namespace

// Every kind of inner reference lands in its own copy, however often the template is copied and
// whatever memory the copies reuse; references out of the template stay; a destroyed copy's
// references read null even once its memory serves a later copy.
TEST_F(InstantiateTest, EachCopyReferencesItselfAndADestroyedCopyStaysGone) {
    GameObject* outside = GameObject::Create("outside");
    GameObject* root = Make("root");
    GameObject* a = Make("a", root);
    GameObject* b = Make("b", a);
    auto* hr = root->AddComponent<Holder>();
    auto* ha = a->AddComponent<Holder>();
    auto* hb = b->AddComponent<Holder>();
    hr->object = b;
    hr->xform = a->transform();
    hr->holder = hb;
    hr->holders = {ha, hr, nullptr};
    hr->outside = outside;
    hb->holder = hr;  // back to the root, copied first
    hb->object = root;
    ha->value = 7;

    struct Case {
        const char* what;
        GameObject* copy;
    };
    std::vector<Case> copies;
    for (const char* what : {"first", "second", "third"}) copies.push_back({what, tw.world.Instantiate(*root)});
    for (const Case& c : copies) {
        SCOPED_TRACE(c.what);
        GameObject* ca = Child(c.copy, 0);
        GameObject* cb = Child(ca, 0);
        auto* chr = c.copy->GetComponent<Holder>();
        auto* cha = ca->GetComponent<Holder>();
        auto* chb = cb->GetComponent<Holder>();
        EXPECT_EQ(chr->object.get(), cb);
        EXPECT_EQ(chr->xform.get(), ca->transform());
        EXPECT_EQ(chr->holder.get(), chb);
        ASSERT_EQ(chr->holders.size(), 3u);
        EXPECT_EQ(chr->holders[0].get(), cha);
        EXPECT_EQ(chr->holders[1].get(), chr);
        EXPECT_EQ(chr->holders[2].get(), nullptr);
        EXPECT_EQ(chr->outside.get(), outside);
        EXPECT_EQ(chb->holder.get(), chr);
        EXPECT_EQ(chb->object.get(), c.copy);
        EXPECT_EQ(cha->value, 7);
        EXPECT_EQ(c.copy->scene(), tw.world.activeScene());
        EXPECT_EQ(cb->scene(), tw.world.activeScene());
        EXPECT_TRUE(cb->activeInHierarchy());
    }
    // The template is left as it was.
    EXPECT_EQ(hr->holder.get(), hb);
    EXPECT_EQ(a->transform()->childCount(), 1);

    Ref<Holder> gone = copies[0].copy->GetComponent<Holder>();
    Ref<GameObject> goneChild = Child(copies[0].copy, 0);
    tw.world.DestroyImmediate(copies[0].copy);
    EXPECT_FALSE(gone);
    EXPECT_FALSE(goneChild);
    GameObject* again = tw.world.Instantiate(*root);
    EXPECT_FALSE(gone);
    EXPECT_FALSE(goneChild);
    EXPECT_EQ(again->GetComponent<Holder>()->holders[1].get(), again->GetComponent<Holder>());
    EXPECT_EQ(copies[1].copy->GetComponent<Holder>()->holder.get(),
              Child(Child(copies[1].copy, 0), 0)->GetComponent<Holder>());
}

// A parent inside the original: the copy holds what the original held before it was placed.
TEST_F(InstantiateTest, AParentInsideTheOriginalGetsACopyOfTheOriginalAsItWas) {
    GameObject* root = GameObject::Create("root");
    GameObject* leaf = GameObject::Create("leaf");
    leaf->transform()->SetParent(root->transform(), false);
    GameObject* copy = tw.world.Instantiate(*root, leaf->transform());
    EXPECT_EQ(copy->transform()->parent(), leaf->transform());
    ASSERT_EQ(copy->transform()->childCount(), 1);
    EXPECT_EQ(Child(copy, 0)->name(), "leaf");
    EXPECT_EQ(Child(copy, 0)->transform()->childCount(), 0);
    EXPECT_EQ(root->transform()->childCount(), 1);
    EXPECT_TRUE(copy->activeInHierarchy());
}

// A copy constructor that copies another template: both copies are wired within themselves.
TEST_F(InstantiateTest, ACopyMadeWhileCopyingIsWiredOnItsOwn) {
    GameObject* inner = Make("inner");
    GameObject* innerChild = Make("innerChild", inner);
    inner->AddComponent<Holder>()->object = innerChild;
    Spawner::inner = inner;

    GameObject* outer = Make("outer");
    auto* spawner = outer->AddComponent<Spawner>();
    GameObject* outerChild = Make("outerChild", outer);
    auto* last = outerChild->AddComponent<Holder>();
    spawner->later = last;
    last->object = outer;

    GameObject* copy = tw.world.Instantiate(*outer);
    Spawner::inner = nullptr;
    auto* cs = copy->GetComponent<Spawner>();
    ASSERT_TRUE(cs->made);
    EXPECT_EQ(cs->later.get(), Child(copy, 0)->GetComponent<Holder>());
    EXPECT_EQ(Child(copy, 0)->GetComponent<Holder>()->object.get(), copy);
    GameObject* made = cs->made.get();
    EXPECT_EQ(made->GetComponent<Holder>()->object.get(), Child(made, 0));
    EXPECT_TRUE(made->activeInHierarchy());
}

// A component that cannot be copied is left out with an error; the rest of the copy is whole.
TEST_F(InstantiateTest, AComponentThatCannotBeCopiedIsLeftOutWithAnError) {
    GameObject* root = Make("root");
    root->AddComponent<NoCopy>();
    auto* h = root->AddComponent<Holder>();
    GameObject* child = Make("child", root);
    h->holder = child->AddComponent<Holder>();
    GameObject* copy = tw.world.Instantiate(*root);
    EXPECT_TRUE(tw.log.Contains(LogType::Error, "cannot be copied"));
    EXPECT_EQ(copy->components().size(), 2u);
    EXPECT_EQ(copy->GetComponent<NoCopy>(), nullptr);
    EXPECT_EQ(copy->GetComponent<Holder>()->holder.get(), Child(copy, 0)->GetComponent<Holder>());
}

// Freed blocks serve the next block of their size, on whichever thread freed them.
TEST(BlockCache, AFreedBlockServesTheNextOfItsSizeOnTheThreadThatFreedIt) {
    if (!detail::kKeepBlocks) GTEST_SKIP() << "blocks go back to the heap in this build";
    using detail::GiveBlock;
    using detail::TakeBlock;
    void* a = TakeBlock(100);
    void* small = TakeBlock(40);
    GiveBlock(a, 100);
    GiveBlock(small, 40);
    EXPECT_EQ(TakeBlock(97), a);  // the same size class
    EXPECT_EQ(TakeBlock(33), small);
    GiveBlock(a, 97);
    GiveBlock(small, 33);

    // Larger blocks go straight back to the heap.
    size_t before = detail::CachedBlocks(4096);
    GiveBlock(TakeBlock(4096), 4096);
    EXPECT_EQ(detail::CachedBlocks(4096), before);

    void* fromThere = nullptr;
    std::thread([&] { fromThere = TakeBlock(200); }).join();
    GiveBlock(fromThere, 200);
    EXPECT_EQ(TakeBlock(200), fromThere);
    GiveBlock(fromThere, 200);
    // A stretch that takes nothing gives the waiting blocks back to the heap.
    GiveBlock(TakeBlock(500), 500);
    detail::ReleaseIdleBlocks();  // a block was taken since the last call: kept
    EXPECT_GE(detail::CachedBlocks(500), 1u);
    detail::ReleaseIdleBlocks();
    EXPECT_EQ(detail::CachedBlocks(500), 0u);
    EXPECT_EQ(detail::CachedBlocks(97), 0u);

    // Each thread keeps its own.
    GiveBlock(TakeBlock(300), 300);
    ASSERT_GE(detail::CachedBlocks(300), 1u);
    std::thread([&] {
        GiveBlock(TakeBlock(300), 300);
        EXPECT_EQ(detail::CachedBlocks(300), 1u);
    }).join();
}

// Objects and components of every size recycle their memory.
TEST_F(InstantiateTest, DestroyedObjectsAndComponentsLeaveTheirMemoryForTheNext) {
    if (!detail::kKeepBlocks) GTEST_SKIP() << "blocks go back to the heap in this build";
    GameObject* go = GameObject::Create("go");
    go->AddComponent<Holder>();
    const size_t sizes[] = {sizeof(GameObject), sizeof(Holder), sizeof(Transform)};
    auto sameClass = [](size_t a, size_t b) {
        return (a + detail::kBlockGrain - 1) / detail::kBlockGrain == (b + detail::kBlockGrain - 1) / detail::kBlockGrain;
    };
    std::vector<size_t> expected;
    for (size_t s : sizes) {
        size_t n = detail::CachedBlocks(s);
        for (size_t other : sizes) n += sameClass(s, other) ? 1 : 0;
        expected.push_back(n);
    }
    tw.world.DestroyImmediate(go);
    for (size_t i = 0; i < std::size(sizes); ++i) EXPECT_EQ(detail::CachedBlocks(sizes[i]), expected[i]) << sizes[i];
    GameObject* next = GameObject::Create("next");
    EXPECT_EQ(detail::CachedBlocks(sizeof(GameObject)), expected[0] - 1);
    tw.world.DestroyImmediate(next);
}
