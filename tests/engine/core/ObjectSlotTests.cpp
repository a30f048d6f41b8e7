#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

std::vector<std::unique_ptr<Object>> Make(size_t n) {
    std::vector<std::unique_ptr<Object>> made;
    for (size_t i = 0; i < n; ++i) made.push_back(std::make_unique<Object>());
    return made;
}

// A reference reads its object only while the object's world is current: in another world it
// reads null, whether that world has a live object in the same slot with the same generation, has
// fewer slots than the reference's index, or has more.
TEST(ObjectSlots, AReferenceIntoAnotherWorldReadsNull) {
    struct Case {
        const char* name;
        size_t beforeInA;  // objects made in A before the one referred to
        size_t inB;
    };
    const Case cases[] = {
        {"B has an object in the same slot and generation", 0, 1},
        {"the slot is beyond B's table", 40, 0},
        {"B's table is larger", 0, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World a;
        auto filler = Make(c.beforeInA);
        auto target = std::make_unique<Object>();
        Ref<Object> ref(target.get());
        {
            World b;
            auto inB = Make(c.inB);
            if (c.beforeInA == 0 && c.inB > 0) {
                ASSERT_EQ(inB[0]->instanceId(), target->instanceId());
                ASSERT_EQ(inB[0]->generation(), target->generation());
            }
            Ref<Object> refInB(inB.empty() ? nullptr : inB[0].get());
            EXPECT_EQ(ref.get(), nullptr);
            EXPECT_FALSE(ref);
            a.MakeCurrent();
            EXPECT_EQ(ref.get(), target.get());
            EXPECT_EQ(refInB.get(), nullptr);
            b.MakeCurrent();
            EXPECT_EQ(refInB.get(), inB.empty() ? nullptr : inB[0].get());
        }
        // b is gone: a is current again.
        EXPECT_EQ(ref.get(), target.get());
    }
}

// An object destroyed while another world is current frees its slot in its own world's table:
// the other world's objects and references are untouched, and its own world reuses the slot.
TEST(ObjectSlots, ObjectsFreeTheirOwnSlotWhicheverWorldIsCurrent) {
    World a;
    auto doomed = std::make_unique<Object>();
    const uint32_t freed = doomed->instanceId();
    Ref<Object> stale(doomed.get());
    World b;
    auto kept = Make(3);
    Ref<Object> keptRef(kept[2].get());
    doomed.reset();  // b is current
    EXPECT_EQ(keptRef.get(), kept[2].get());
    auto nextInB = std::make_unique<Object>();
    EXPECT_EQ(nextInB->instanceId(), kept[2]->instanceId() + 1) << "b's table gained no free slot";
    a.MakeCurrent();
    EXPECT_EQ(stale.get(), nullptr);
    auto reused = std::make_unique<Object>();
    EXPECT_EQ(reused->instanceId(), freed);
    EXPECT_EQ(stale.get(), nullptr) << "a new object in the slot is not the one referred to";
}

// Objects made in a world may outlive it (a data asset still held elsewhere): its table stays until
// they are gone, and their references read null with no world or another world current.
TEST(ObjectSlots, ATableOutlivesItsWorldWhileItsObjectsDo) {
    std::shared_ptr<Object> held;
    Ref<Object> ref;
    {
        World a;
        held = std::make_shared<Object>();
        ref = held.get();
        ASSERT_EQ(ref.get(), held.get());
    }
    EXPECT_EQ(World::TryCurrent(), nullptr);
    EXPECT_EQ(ref.get(), nullptr);
    {
        World c;
        auto inC = Make(2);
        EXPECT_EQ(ref.get(), nullptr);
        held.reset();  // frees its slot in the table of the world that is gone, then that table
        EXPECT_EQ(Ref<Object>(inC[1].get()).get(), inC[1].get());
    }
    // Objects made with no world current live in a table of the thread's own and read there.
    auto loose = std::make_unique<Object>();
    Ref<Object> looseRef(loose.get());
    EXPECT_EQ(looseRef.get(), loose.get());
    World d;
    EXPECT_EQ(looseRef.get(), nullptr);
}

// Worlds destroyed in any order leave a current world that still exists (or none), never one
// that is gone: references are read through it.
TEST(ObjectSlots, TheCurrentWorldIsNeverOneThatIsGone) {
    std::optional<World> first, second, third;
    first.emplace();
    second.emplace();
    third.emplace();
    second->MakeCurrent();
    auto inSecond = std::make_unique<Object>();
    Ref<Object> ref(inSecond.get());
    third->MakeCurrent();
    second.reset();  // not current: the current world stays
    EXPECT_EQ(World::TryCurrent(), &*third);
    EXPECT_EQ(ref.get(), nullptr);
    first.reset();  // third's fallback was second, whose own was first: both gone
    third.reset();
    EXPECT_EQ(World::TryCurrent(), nullptr);
    EXPECT_EQ(ref.get(), nullptr);
    inSecond.reset();
}

// Two worlds on two threads make and destroy objects at once, each through its own table; every
// reference reads what it should throughout. Run under the sanitizers, this is also the check that
// they share no table. Objects a thread made with no world current are its own too.
TEST(ObjectSlots, WorldsOnTwoThreadsKeepTheirTablesApart) {
    auto run = [](bool& ok) {
        auto loose = std::make_unique<Object>();
        Ref<Object> looseRef(loose.get());
        {
            World world;
            ok = looseRef.get() == nullptr;
            std::vector<std::unique_ptr<Object>> live;
            std::vector<Ref<Object>> refs;
            std::vector<Ref<Object>> dead;
            for (int round = 0; round < 200; ++round) {
                for (int i = 0; i < 50; ++i) {
                    live.push_back(std::make_unique<Object>());
                    refs.emplace_back(live.back().get());
                }
                // Every other object goes, so slots are freed and taken again.
                for (size_t i = live.size(); i-- > 0;) {
                    if (i % 2 == 0) continue;
                    dead.push_back(refs[i]);
                    live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
                    refs.erase(refs.begin() + static_cast<std::ptrdiff_t>(i));
                }
                for (size_t i = 0; i < live.size(); ++i) ok = ok && refs[i].get() == live[i].get();
                for (const auto& d : dead) ok = ok && d.get() == nullptr;
                if (live.size() > 400) {
                    live.clear();
                    refs.clear();
                }
                if (dead.size() > 400) dead.clear();
            }
        }
        ok = ok && looseRef.get() == loose.get();
    };
    bool firstOk = false, secondOk = false;
    std::thread first(run, std::ref(firstOk));
    std::thread second(run, std::ref(secondOk));
    first.join();
    second.join();
    EXPECT_TRUE(firstOk);
    EXPECT_TRUE(secondOk);
    EXPECT_EQ(World::TryCurrent(), nullptr);
}

}  // namespace

namespace {

struct Probe : Component {
    ENGINE_OBJECT(Probe, Component, "Tests.SlotProbe")
public:
    Ref<GameObject> partner;
    int enabled = 0;
    void Describe(FieldVisitor& v) override { v("partner", partner); }
    void OnEnable() override { ++enabled; }
};

// A world's own calls (making, copying, activating and destroying objects) work in that world
// while another one is current, and leave the other one current.
TEST(ObjectSlots, AWorldsCallsWorkInItWhileAnotherIsCurrent) {
    World a;
    GameObject* prototype = a.CreateGameObject("Prototype");
    prototype->AddComponent<Probe>()->partner = prototype;
    World b;
    GameObject* made = a.CreateGameObject("Made");
    GameObject* copy = a.Instantiate(*prototype);
    EXPECT_EQ(&World::Current(), &b);
    EXPECT_EQ(Ref<GameObject>(made).get(), nullptr) << "read in b";
    auto* probe = copy->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    const int enabledBefore = probe->enabled;
    copy->SetActive(false);
    copy->SetActive(true);
    a.DestroyImmediate(made);
    EXPECT_EQ(&World::Current(), &b);
    a.MakeCurrent();
    EXPECT_EQ(probe->partner.get(), copy) << "the copy's reference points inside the copy";
    EXPECT_EQ(probe->enabled, enabledBefore + 1);
    EXPECT_EQ(a.objectCount(), 2u) << "the destroyed object is gone";
}

}  // namespace
