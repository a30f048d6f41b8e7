#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FrameworkTestWorld.h"
#include "game/framework/EventManager.h"
#include "game/framework/events/CurrencyEvents.h"
#include "game/framework/events/GamePlayEvents.h"
#include "game/framework/events/LevelEvents.h"
#include "game/framework/events/ScoreEvents.h"

using namespace Pellora;
using GamePlay::Events::CutHairEvent;
using GamePlay::Events::NoHairLeftEvent;

namespace {

std::vector<std::string> calls;

// A receiver whose handler does what the test asks of it during a dispatch.
struct Listener {
    std::string name;
    std::function<void()> during;
    void OnCut(const CutHairEvent& e) {
        calls.push_back(name + ":" + std::to_string(e.stacksCut));
        if (during) during();
    }
    void OnNoHair(const NoHairLeftEvent&) { calls.push_back(name + ":none"); }
    Handler<CutHairEvent> cut() { return Handler<CutHairEvent>(this, &Listener::OnCut); }
    void Register() { EventManager::RegisterHandler(cut()); }
    void Unregister() { EventManager::UnregisterHandler(cut()); }
};

struct ListeningComponent : engine::Component {
    ENGINE_OBJECT(ListeningComponent, engine::Component, "Pellora.Tests.ListeningComponent")
public:
    std::string name = "component";
    std::function<void()> during;
    void OnCut(const CutHairEvent&) {
        calls.push_back(name);
        if (during) during();
    }
};

void Send(int n) { EventManager::Send(CutHairEvent::Create(n)); }

struct EventManagerTest : ::testing::Test {
    framework_tests::FrameworkTestWorld w;
    Listener a{"A"}, b{"B"}, c{"C"}, d{"D"};
    EventManagerTest() { calls.clear(); }
};

}  // namespace

TEST_F(EventManagerTest, TheLastRegisteredHandlerRunsFirstAndEachOnce) {
    a.Register();
    b.Register();
    c.Register();
    a.Register();
    Send(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"C:1", "B:1", "A:1"}));
}

TEST_F(EventManagerTest, AFreshlyBuiltHandlerUnregistersTheRegisteredOne) {
    a.Register();
    b.Register();
    EventManager::UnregisterHandler(Handler(&a, &Listener::OnCut));
    d.Unregister();  // never registered: nothing happens
    Send(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"B:1"}));
}

TEST_F(EventManagerTest, OnlyTheExactPayloadTypeIsDelivered) {
    a.Register();
    EventManager::RegisterHandler(Handler(&b, &Listener::OnNoHair));
    EventManager::Send(NoHairLeftEvent::Create());
    EventManager::Send(Systems::Levels::Events::LevelUnloadedEvent::Create());  // nobody listens
    EXPECT_EQ(calls, (std::vector<std::string>{"B:none"}));
}

TEST_F(EventManagerTest, AHandlerRegisteredDuringADispatchWaitsForTheNextOne) {
    a.Register();
    b.during = [&] { d.Register(); };
    b.Register();
    Send(1);
    Send(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"B:1", "A:1", "D:2", "B:2", "A:2"}));
}

// A handler registered during a dispatch is already there for a send made inside that dispatch
// (newest first), and unregistering it before the outer dispatch ends leaves no trace.
TEST_F(EventManagerTest, AHandlerRegisteredDuringADispatchIsReachedByANestedSendAndCanLeaveAgain) {
    a.Register();
    b.during = [&] {
        b.during = nullptr;
        d.Register();
        d.Register();  // already there: still once
        Send(9);
        d.Unregister();
    };
    b.Register();
    Send(1);
    Send(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"B:1", "D:9", "B:9", "A:9", "A:1", "B:2", "A:2"}));
    EXPECT_EQ(EventManager::HandlerCount<CutHairEvent>(), 2u);
}

TEST_F(EventManagerTest, AHandlerUnregisteringItselfLeavesTheOthersCalledOnce) {
    a.Register();
    b.during = [&] { b.Unregister(); };
    b.Register();
    c.Register();
    Send(1);
    Send(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"C:1", "B:1", "A:1", "C:2", "A:2"}));
}

// Unregistering others during a dispatch is a caller's mistake; it must still never read past the
// list nor call anyone twice.
TEST_F(EventManagerTest, AHandlerUnregisteringOthersNeverStepsPastTheListNorRepeats) {
    struct Case {
        const char* name;
        void (*during)(EventManagerTest&);
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"all others", [](EventManagerTest& t) { t.a.Unregister(), t.b.Unregister(), t.c.Unregister(); }, {"D:1"}},
        {"the first", [](EventManagerTest& t) { t.a.Unregister(); }, {"D:1", "C:1", "B:1"}},
        {"one already called", [](EventManagerTest& t) { t.d.Unregister(); }, {"D:1", "C:1", "B:1", "A:1"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (Listener* l : {&a, &b, &c, &d}) l->Unregister();
        calls.clear();
        a.Register();
        b.Register();
        c.Register();
        c.during = nullptr;
        d.during = nullptr;
        Listener* caller = std::string(k.name) == "one already called" ? &c : &d;
        caller->during = [&] { k.during(*this); };
        d.Register();
        Send(1);
        EXPECT_EQ(calls, k.expected);
    }
}

TEST_F(EventManagerTest, AnEventSentByAHandlerIsDeliveredWholeFirst) {
    EventManager::RegisterHandler(Handler(&d, &Listener::OnNoHair));
    a.Register();
    b.during = [] { EventManager::Send(NoHairLeftEvent::Create()); };
    b.Register();
    c.Register();
    Send(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"C:1", "B:1", "D:none", "A:1"}));
}

// The error may come from a dispatch nested in another; either way the bus is left idle, so a
// receiver destroyed afterwards is purged (with its warning) as after any dispatch.
TEST_F(EventManagerTest, AnErrorInAHandlerEndsTheDispatchAndReachesTheSender) {
    struct Case {
        const char* name;
        bool nested;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"thrown by the dispatch itself", false, {"B:1"}},
        {"thrown by a dispatch inside it", true, {"C:1", "C:7", "B:7"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (Listener* l : {&a, &b, &c}) l->Unregister();
        calls.clear();
        w.log.Clear();
        a.Register();
        b.during = [] { throw engine::Error("handler failed"); };
        b.Register();
        c.during = [&] {
            c.during = nullptr;
            Send(7);
        };
        if (k.nested) c.Register();
        EXPECT_THROW(Send(1), engine::Error);
        EXPECT_EQ(calls, k.expected);

        auto* go = w.world.CreateGameObject("Listener");
        EventManager::RegisterHandler(HandlerOf<&ListeningComponent::OnCut>(go->AddComponent<ListeningComponent>()));
        w.world.DestroyImmediate(go);
        size_t before = EventManager::HandlerCount<CutHairEvent>();
        b.during = nullptr;
        Send(2);
        EXPECT_EQ(EventManager::HandlerCount<CutHairEvent>(), before - 1);
        EXPECT_TRUE(w.log.Contains(engine::LogType::Warning, "whose receiver was destroyed without unregistering"));
    }
}

TEST_F(EventManagerTest, AHandlerOfADestroyedComponentIsSkippedAndDropped) {
    auto* go = w.world.CreateGameObject("Listener");
    auto* component = go->AddComponent<ListeningComponent>();
    EventManager::RegisterHandler(Handler(component, &ListeningComponent::OnCut));
    a.Register();
    Send(1);
    w.world.DestroyImmediate(go);
    Send(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"A:1", "component", "A:2"}));
    EXPECT_TRUE(w.log.Contains(engine::LogType::Warning, "whose receiver was destroyed without unregistering"));
    EXPECT_EQ(EventManager::HandlerCount<CutHairEvent>(), 1u);
}

// The handler made at compile time from the member obeys the same rules as the one made from a
// member pointer at run time; each unregisters with a freshly built handler of its own kind.
TEST_F(EventManagerTest, CompileTimeHandlersKeepTheBusRules) {
    auto fixed = [](Listener& l) { return HandlerOf<&Listener::OnCut>(&l); };
    EventManager::RegisterHandler(fixed(a));
    b.Register();
    EventManager::RegisterHandler(fixed(c));
    EventManager::RegisterHandler(fixed(a));  // already there
    c.during = [&] { EventManager::UnregisterHandler(fixed(a)); };
    Send(1);
    EventManager::UnregisterHandler(fixed(c));
    Send(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"C:1", "B:1", "B:2"}));

    auto* component = w.world.CreateGameObject("Listener")->AddComponent<ListeningComponent>();
    EventManager::RegisterHandler(HandlerOf<&ListeningComponent::OnCut>(component));
    w.world.DestroyImmediate(component->gameObject());
    calls.clear();
    Send(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"B:3"}));
}

// Each world has its own handlers: a second world made beside the first neither reaches nor
// disturbs the first one's, and once it is gone the first world's bus is as it was.
TEST_F(EventManagerTest, HandlersBelongToTheWorldTheyWereRegisteredIn) {
    a.Register();
    {
        engine::World other;
        b.Register();
        Send(1);
        a.Unregister();  // not registered in this world: nothing happens
        w.world.MakeCurrent();
        Send(2);
        other.MakeCurrent();
        Send(3);
    }
    Send(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"B:1", "A:2", "B:3", "A:4"}));
}

// A world's bus checks liveness against its own slot table only, so a component of another world
// is refused when it registers (with an error naming the payload), not called on a slot that
// means a different object here.
TEST_F(EventManagerTest, AComponentOfAnotherWorldIsNotRegistered) {
    auto* mine = w.world.CreateGameObject("Mine")->AddComponent<ListeningComponent>();
    engine::World other;
    other.MakeCurrent();
    auto* theirs = other.CreateGameObject("Theirs")->AddComponent<ListeningComponent>();
    EventManager::RegisterHandler(HandlerOf<&ListeningComponent::OnCut>(mine));
    EXPECT_TRUE(w.log.Contains(engine::LogType::Error, "CutHairEvent whose receiver belongs to another world"));
    EventManager::RegisterHandler(HandlerOf<&ListeningComponent::OnCut>(theirs));
    Send(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"component"}));
    EXPECT_EQ(EventManager::HandlerCount<CutHairEvent>(), 1u);
    w.world.MakeCurrent();
    Send(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"component"}));
    other.MakeCurrent();
}

// A world made after another is gone starts with no handlers, even where it takes the place
// (and the memory) of the one that had them; the first world's are there again once it is current.
TEST_F(EventManagerTest, AWorldMadeAfterAnotherIsGoneStartsWithNoHandlers) {
    a.Register();
    for (int round = 0; round < 3; ++round) {
        auto other = std::make_unique<engine::World>();
        if (round == 0) b.Register();
        Send(round);
        EXPECT_EQ(EventManager::HandlerCount<CutHairEvent>(), round == 0 ? 1u : 0u);
    }
    Send(9);
    EXPECT_EQ(calls, (std::vector<std::string>{"B:0", "A:9"}));
}

// A handler may make another world current and leave it so. The rest of the dispatch still
// judges its receivers by the slot table of the bus's own world: the live ones are called and
// kept, the one destroyed by the handler is skipped and dropped.
TEST_F(EventManagerTest, AHandlerThatMakesAnotherWorldCurrentLeavesTheDispatchToItsOwnWorld) {
    auto make = [&](const char* name) {
        auto* c = w.world.CreateGameObject(name)->AddComponent<ListeningComponent>();
        c->name = name;
        EventManager::RegisterHandler(HandlerOf<&ListeningComponent::OnCut>(c));
        return c;
    };
    ListeningComponent* first = make("first");
    ListeningComponent* doomed = make("doomed");
    ListeningComponent* switcher = make("switcher");
    // The other world's slots up to ours have all held an object, so their generations differ
    // from ours: a check read in its table would take our receivers for destroyed.
    engine::World other;
    std::vector<engine::GameObject*> made;
    while (made.empty() || made.back()->instanceId() <= switcher->instanceId())
        made.push_back(other.CreateGameObject("Gone"));
    for (auto* go : made) other.DestroyImmediate(go);
    w.world.MakeCurrent();

    switcher->during = [&] {
        w.world.DestroyImmediate(doomed->gameObject());
        other.MakeCurrent();
    };
    Send(1);
    w.world.MakeCurrent();
    switcher->during = nullptr;
    Send(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"switcher", "first", "switcher", "first"}));
    EXPECT_EQ(EventManager::HandlerCount<CutHairEvent>(), 2u);
    EXPECT_TRUE(first->gameObject());
}

TEST_F(EventManagerTest, PayloadsCarryTheirCreateArgumentsAndCanBeKept) {
    std::shared_ptr<const GamePlay::Events::MovePlayerVerticalEvent> kept;
    {
        auto e = GamePlay::Events::MovePlayerVerticalEvent::Create(1, 6, true);
        EXPECT_EQ(e->StackCount, 1);
        EXPECT_EQ(e->TotalStackCount, 6);
        EXPECT_TRUE(e->MoveDown);
        kept = CustomEvent::Keep(*e);
    }
    EXPECT_EQ(kept->TotalStackCount, 6);

    bool enough = false, notEnough = false;
    auto check = Systems::Currency::Events::IsCurrencyEnoughEvent::Create(
        12.5f, [&] { enough = true; }, [&] { notEnough = true; });
    EXPECT_EQ(check->Price(), 12.5f);
    check->NotHaveEnoughCallback()();
    EXPECT_TRUE(notEnough);
    EXPECT_FALSE(enough);
    EXPECT_NE(CutHairEvent::Create(3), CutHairEvent::Create(3));  // never pooled
}

// A payload's block goes back to its type's list when the last holder lets go and the next
// payload of the type takes it; one kept past its dispatch stays whole meanwhile.
TEST_F(EventManagerTest, PayloadsComeFromTheirTypesPoolAndGoBackWhenLetGo) {
    PayloadPools::Fill(2);
    EXPECT_GE(PayloadPools::Idle<CutHairEvent>(), 2u);
    size_t idle = PayloadPools::Idle<CutHairEvent>();
    std::shared_ptr<const CutHairEvent> kept;
    const void* block = nullptr;
    {
        auto e = CutHairEvent::Create(7);
        block = e.get();
        EXPECT_EQ(PayloadPools::Idle<CutHairEvent>(), idle - 1);
        kept = CustomEvent::Keep(*e);
    }
    EXPECT_EQ(PayloadPools::Idle<CutHairEvent>(), idle - 1);
    EXPECT_EQ(kept->stacksCut, 7);
    kept.reset();
    EXPECT_EQ(PayloadPools::Idle<CutHairEvent>(), idle);
    EXPECT_EQ(CutHairEvent::Create(1).get(), block);  // the block just given back
    EXPECT_EQ(PayloadPools::Idle<NoHairLeftEvent>() >= 2u, true);
}

namespace {
struct Counter {
    int sum = 0;
    void OnCut(const CutHairEvent& e) { sum += e.stacksCut; }
};
}  // namespace

// Worlds on two threads at once: each thread's sends reach its own world's handlers only.
TEST(EventManagerThreads, EachThreadsSendsReachItsOwnWorld) {
    auto run = [](int stacks, int& sum) {
        engine::World world;
        Counter counter;
        EventManager::RegisterHandler(HandlerOf<&Counter::OnCut>(&counter));
        for (int i = 0; i < 2000; ++i) EventManager::Send(CutHairEvent::Create(stacks));
        sum = counter.sum;
    };
    int one = 0, two = 0;
    std::thread first(run, 1, std::ref(one));
    std::thread second(run, 1000, std::ref(two));
    first.join();
    second.join();
    EXPECT_EQ(one, 2000);
    EXPECT_EQ(two, 2000 * 1000);
}
