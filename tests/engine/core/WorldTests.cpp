#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/World.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

std::vector<std::string> g_turns;

template <int N>
struct Polled : WorldModule {
    explicit Polled(World&) {}
    void Poll(World&) override { g_turns.push_back("order " + std::to_string(N)); }
};
struct Early : Polled<1> {
    static constexpr ModuleOrder kModuleOrder = ModuleOrder::Platform;
    using Polled<1>::Polled;
};
struct Late : Polled<2> {
    static constexpr ModuleOrder kModuleOrder = ModuleOrder::Audio;
    using Polled<2>::Polled;
};
struct Unnamed : Polled<3> {
    using Polled<3>::Polled;
};
// Made during its stage: it takes its first turn in the next frame.
struct MakesAnother : WorldModule {
    explicit MakesAnother(World&) {}
    void Poll(World& world) override { world.Module<Early>(); }
};

// Within a stage the modules take their turns in their declared order, whichever was used first.
TEST(WorldModules, TakeTheirTurnsInTheirDeclaredOrderWhateverWasUsedFirst) {
    for (bool lateFirst : {true, false}) {
        testing_support::TestWorld tw;
        g_turns.clear();
        tw.world.Module<Unnamed>();
        if (lateFirst) {
            tw.world.Module<Late>();
            tw.world.Module<Early>();
        } else {
            tw.world.Module<Early>();
            tw.world.Module<Late>();
        }
        tw.world.Tick(1.0f / 60);
        EXPECT_EQ(g_turns, (std::vector<std::string>{"order 1", "order 2", "order 3"}));
    }
    testing_support::TestWorld tw;
    g_turns.clear();
    tw.world.Module<MakesAnother>();
    tw.world.Tick(1.0f / 60);
    EXPECT_TRUE(g_turns.empty());
    tw.world.Tick(1.0f / 60);
    EXPECT_EQ(g_turns, std::vector<std::string>{"order 1"});
}

// Each stage call a module declares, itself or through a base, is taken in its stage; the
// others are skipped without changing what the declared ones see.
struct StageLog : WorldModule {
    explicit StageLog(World&) {}
    void Input(World&) override { g_turns.push_back("input"); }
    void Tweens(World&) override { g_turns.push_back("tweens"); }
};
struct RendersAndPolls : WorldModule {
    explicit RendersAndPolls(World&) {}
    void Poll(World&) override { g_turns.push_back("poll"); }
    void Render(World&) override { g_turns.push_back("render"); }
};
struct FromItsBase : RendersAndPolls {
    using RendersAndPolls::RendersAndPolls;
    void Physics(World&) override { g_turns.push_back("physics"); }
};
struct Quiet : WorldModule {
    explicit Quiet(World&) {}
};

TEST(WorldModules, TakeTheStageCallsTheyDeclareAndNoOthers) {
    testing_support::TestWorld tw;
    tw.world.Module<Quiet>();
    tw.world.Module<StageLog>();
    tw.world.Module<FromItsBase>();
    g_turns.clear();
    tw.world.Tick(1.0f / 60);
    EXPECT_EQ(g_turns, (std::vector<std::string>{"input", "physics", "poll", "tweens", "render"}));
}

struct Counter {
    int value = 0;
};

// What a world keeps as its own state is its own: another world, a later one, or one on another
// thread starts without it.
TEST(WorldState, BelongsToOneWorld) {
    testing_support::TestWorld first;
    first.world.State<Counter>().value = 3;
    {
        testing_support::TestWorld second;
        EXPECT_EQ(World::Current().FindState<Counter>(), nullptr);
        second.world.State<Counter>().value = 5;
        EXPECT_EQ(first.world.State<Counter>().value, 3);
    }
    World* seenThere = nullptr;
    std::thread([&] {
        seenThere = World::TryCurrent();
        World there;
        there.State<Counter>().value = 7;
    }).join();
    EXPECT_EQ(seenThere, nullptr);
    EXPECT_EQ(&World::Current(), &first.world);
    EXPECT_EQ(first.world.State<Counter>().value, 3);
}

// Spends a known time in one stage, so that the profile must charge it to that stage.
struct SlowTweens : WorldModule {
    explicit SlowTweens(World&) {}
    void Tweens(World&) override {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
        while (std::chrono::steady_clock::now() < until) {
        }
    }
};

TEST(FrameProfile, ChargesEachStageItsOwnTimeWhileInstalled) {
    testing_support::TestWorld tw;
    tw.world.Module<SlowTweens>();
    FrameProfile profile;
    tw.world.SetFrameProfile(&profile);
    tw.Tick(3);
    EXPECT_EQ(profile.frames, 3);
    EXPECT_GE(profile[FrameStage::Tweens], 6'000'000);
    for (size_t i = 0; i < FrameProfile::kStages; ++i) EXPECT_GE(profile.nanoseconds[i], 0) << i;
    tw.world.SetFrameProfile(nullptr);
    FrameProfile before = profile;
    tw.Tick(2);
    EXPECT_EQ(profile.frames, 3);
    EXPECT_EQ(profile.nanoseconds, before.nanoseconds);
}

struct Marker : Component {
    ENGINE_OBJECT(Marker, Component, "tests.world.Marker")
};

struct SeesReservations : WorldModule {
    explicit SeesReservations(World&) {}
    void ReserveLive(World&, const GameObject& prototype, size_t copies) override {
        seen.push_back({World::CountInTree<Marker>(prototype), copies});
    }
    std::vector<std::pair<size_t, size_t>> seen;
};

// Room made for copies made ahead reaches every module with the prototype, whose subtree is
// counted inactive parts included; no copies, no call.
TEST(WorldModules, HearOfRoomMadeForCopiesMadeAhead) {
    testing_support::TestWorld tw;
    auto& module = tw.world.Module<SeesReservations>();
    GameObject* root = tw.world.CreateGameObject("Prototype");
    root->AddComponent<Marker>();
    GameObject* child = tw.world.CreateGameObject("Hidden");
    child->transform()->SetParent(root->transform(), false);
    child->AddComponent<Marker>();
    child->SetActive(false);
    tw.world.ReserveLive(*root, 4);
    tw.world.ReserveLive(*root, 0);
    EXPECT_EQ(module.seen, (std::vector<std::pair<size_t, size_t>>{{2, 4}}));
}

}  // namespace
