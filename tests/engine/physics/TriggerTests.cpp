/*
 * Moves box and sphere colliders about in a test world and checks which trigger contacts
 * TriggerWorld finds and which enter and exit callbacks it delivers. Probe components append a
 * line for each callback to a list shared through g_events; a test runs steps with tw.Tick() and
 * empties the list with Take(), so it sees exactly what happened in between and in which order.
 * The tests go from plain overlaps to sides that vanish, callbacks that change the world, long
 * jumps, resting colliders and the cost of the search. Table-driven tests clear their objects and
 * events away before the next case.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/content/FieldJson.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TriggerWorld.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
// Probes are made by AddComponent, which is given no list to write to, so they reach the running
// test's list through this pointer. The fixture sets it for the length of one test.
std::vector<std::string>* g_events = nullptr;

// Records "<id> enter <tag of the other>" and "<id> exit <tag of the other>".
struct Probe : Component {
    ENGINE_OBJECT(Probe, Component, "tests.TriggerProbe")
public:
    std::string id;
    // The entry names the other side by its tag, so a test can tell from the text both who heard
    // the event and whom it met.
    void OnTriggerEnter(Collider* other) override {
        g_events->push_back(id + " enter " + other->gameObject()->tag());
    }
    void OnTriggerExit(Collider* other) override {
        g_events->push_back(id + " exit " + other->gameObject()->tag());
    }
};

// Does something to the player when the player comes in.
struct Actor : Component {
    ENGINE_OBJECT(Actor, Component, "tests.TriggerActor")
public:
    std::function<void(GameObject&)> act;
    // Runs in the middle of the delivery of callbacks, so act can change the world while other
    // callbacks of the same step are still to come. The function must be set before a player
    // arrives, because calling an empty std::function throws.
    void OnTriggerEnter(Collider* other) override {
        if (other->CompareTag("Player")) act(*other->gameObject());
    }
};

using Events = std::vector<std::string>;

struct TriggerTest : ::testing::Test {
    TestWorld tw;
    Events events;
    TriggerTest() { g_events = &events; }
    ~TriggerTest() override { g_events = nullptr; }

    // Sets the position before any collider is added, so a collider made by Box or Sphere starts
    // at its place and never jumps there from the origin.
    GameObject* Object(const char* name, const char* tag, const Vector3& position) {
        GameObject* go = tw.world.CreateGameObject(name);
        go->SetTag(tag);
        go->transform()->SetPosition(position);
        return go;
    }
    BoxCollider* Box(const char* name, const char* tag, const Vector3& position, const Vector3& size,
                     bool trigger) {
        auto* box = Object(name, tag, position)->AddComponent<BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return box;
    }
    SphereCollider* Sphere(const char* name, const char* tag, const Vector3& position, float radius,
                           bool trigger) {
        auto* sphere = Object(name, tag, position)->AddComponent<SphereCollider>();
        sphere->radius = radius;
        sphere->isTrigger = trigger;
        return sphere;
    }
    // The id is the listener's name in the recorded events. Several probes with different ids can
    // sit on one object, which shows the order in which its components are called.
    Probe* Listen(GameObject* go, const char* id) {
        auto* p = go->AddComponent<Probe>();
        p->id = id;
        return p;
    }
    TriggerWorld& triggers() { return tw.world.Module<TriggerWorld>(); }
    // Swapping with an empty list hands over the events and clears the record in one go, so the
    // next call returns just what came after this one.
    Events Take() {
        Events out;
        out.swap(events);
        return out;
    }
};
}  // namespace

TEST_F(TriggerTest, EnterAndExitReachEveryLiveComponentOfBothSidesOnce) {
    GameObject* zone = Box("zone", "Pickup", {0, 0, 0}, {2, 2, 2}, true)->gameObject();
    Listen(zone, "zone");
    Listen(zone, "zone2");
    // A disabled component must hear nothing, so "off" may not appear in the expected lists.
    Listen(zone, "off")->SetEnabled(false);
    GameObject* player = Sphere("player", "Player", {-5, 0, 0}, 0.5f, false)->gameObject();
    Listen(player, "player");

    // The sphere first touches the box at x = -1.5 and last touches it at x = 1.5.
    std::vector<std::pair<float, Events>> seen;
    // Goes from x = -5 to 5 in steps of 0.5, which floats hold exactly, so the touch at -1.5 is a
    // true equality. Just the steps that produced events are kept, and there must be two.
    for (int k = 0; k <= 20; ++k) {
        float x = -5.0f + 0.5f * static_cast<float>(k);
        player->transform()->SetPosition({x, 0, 0});
        tw.Tick();
        if (!events.empty()) seen.emplace_back(x, Take());
    }
    ASSERT_EQ(seen.size(), 2u);
    // The box ends at x = -1 and the radius is 0.5: mere touching already counts as contact.
    EXPECT_FLOAT_EQ(seen[0].first, -1.5f);
    // The side that registered first is told first, and its components are called in the order
    // they were added.
    EXPECT_EQ(seen[0].second, (Events{"zone enter Player", "zone2 enter Player", "player enter Pickup"}));
    // At 1.5 the sphere still touches the box, so the exit belongs to the next position, 2.0.
    EXPECT_FLOAT_EQ(seen[1].first, 2.0f);
    EXPECT_EQ(seen[1].second, (Events{"zone exit Player", "zone2 exit Player", "player exit Pickup"}));
}

TEST_F(TriggerTest, ShapesOverlapByTheirWorldPose) {
    struct Shape {
        bool box;
        Vector3 position;
        Vector3 size;  // a sphere's radius is size.x
        Vector3 euler{0, 0, 0};
        Vector3 parentScale{1, 1, 1};
        bool trigger = true;
    };
    struct Case {
        const char* name;
        Shape a, b;
        bool overlap;
    };
    const Vector3 one{1, 1, 1};
    // Several rows separate the true shapes from their bounds. Spheres of radius 1 at (0, 0) and
    // (1.5, 1.5) are about 2.12 apart, more than the 2 they need to touch. A sphere of radius 0.5
    // at (1.4, 1.4) is about 0.57 from the box corner (1, 1). A box of half size 1 turned by 45
    // degrees reaches about 1.41 along x, past the other's edge at 1.1, but just 1 along the
    // diagonal, where the other's corner is about 1.56 away.
    const Case cases[] = {
        {"spheres touching", {false, {0, 0, 0}, one}, {false, {2, 0, 0}, one}, true},
        {"spheres apart, bounds overlapping", {false, {0, 0, 0}, one}, {false, {1.5f, 1.5f, 0}, one}, false},
        {"sphere at a box face", {true, {0, 0, 0}, {2, 2, 2}}, {false, {1.4f, 0, 0}, {0.5f, 0, 0}}, true},
        {"sphere off a box corner, inside its bounds",
         {true, {0, 0, 0}, {2, 2, 2}},
         {false, {1.4f, 1.4f, 0}, {0.5f, 0, 0}},
         false},
        {"turned box whose bounds reach the other",
         {true, {0, 0, 0}, {2, 2, 2}, {0, 0, 45}},
         {true, {1.6f, 1.6f, 0}, one},
         false},
        {"turned box corner inside the other",
         {true, {0, 0, 0}, {2, 2, 2}, {0, 0, 45}},
         {true, {1.6f, 0, 0}, one},
         true},
        {"box stretched by its parent",
         {true, {0, 0, 0}, one, {0, 0, 0}, {4, 1, 1}},
         {false, {1.95f, 0, 0}, {0.1f, 0, 0}},
         true},
        {"box of the same size unstretched",
         {true, {0, 0, 0}, one},
         {false, {1.95f, 0, 0}, {0.1f, 0, 0}},
         false},
        {"sphere grown by its parent's largest scale",
         {false, {0, 0, 0}, {0.5f, 0, 0}, {0, 0, 0}, {1, 3, 1}},
         {true, {0, 0, 1.9f}, one},
         true},
        {"boxes overlapping, neither a trigger",
         {true, {0, 0, 0}, one, {0, 0, 0}, one, false},
         {true, {0.5f, 0, 0}, one, {0, 0, 0}, one, false},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* parents[2];
        const Shape* shapes[2] = {&c.a, &c.b};
        // Position and scale go on a parent and rotation on the child, so a shape is right only if
        // its pose is taken in world space. The sphere of radius 0.5 under a scale of (1, 3, 1)
        // grows to 1.5 in all directions and so reaches the box face at z = 1.4.
        for (int i = 0; i < 2; ++i) {
            const Shape& s = *shapes[i];
            parents[i] = Object("parent", "Untagged", s.position);
            parents[i]->transform()->SetLocalScale(s.parentScale);
            GameObject* child = tw.world.CreateGameObject("shape");
            // Passing false keeps the child's local pose, so the shape takes over its parent's
            // place and scale instead of staying at the origin.
            child->transform()->SetParent(parents[i]->transform(), false);
            child->transform()->SetLocalEulerAngles(s.euler);
            if (s.box) {
                auto* box = child->AddComponent<BoxCollider>();
                box->size = s.size;
                box->isTrigger = s.trigger;
            } else {
                auto* sphere = child->AddComponent<SphereCollider>();
                sphere->radius = s.size.x;
                sphere->isTrigger = s.trigger;
            }
        }
        tw.Tick();
        EXPECT_EQ(triggers().contactCount(), c.overlap ? 1u : 0u);
        tw.world.DestroyImmediate(parents[0]);
        tw.world.DestroyImmediate(parents[1]);
        // The extra step lets the trigger world drop what it knew of the destroyed pair before the
        // next case counts contacts.
        tw.Tick();
    }
}

TEST_F(TriggerTest, ASideThatStopsTakingPartSendsOneExit) {
    struct Case {
        const char* name;
        std::function<void(GameObject& zone, GameObject& player)> stop;
        Events exits;
        std::function<void(GameObject& zone, GameObject& player)> resume = nullptr;
        Events resumed = {};  // the side that registered again comes second
    };
    const Events zoneBack{"player enter Pickup", "zone enter Player"};
    const Events playerBack{"zone enter Player", "player enter Pickup"};
    // Who hears the exit depends on what was switched off. Deactivating or destroying an object
    // silences its own probe, so the other side alone reports. Disabling just the collider leaves
    // the probe alive, and both sides report. The destroyed rows have no resume, since there is
    // nothing to bring back.
    const Case cases[] = {
        {"zone deactivated",
         [](GameObject& z, GameObject&) { z.SetActive(false); },
         {"player exit Pickup"},
         [](GameObject& z, GameObject&) { z.SetActive(true); },
         zoneBack},
        {"zone collider disabled",
         [](GameObject& z, GameObject&) { z.GetComponent<Collider>()->SetEnabled(false); },
         {"zone exit Player", "player exit Pickup"},
         [](GameObject& z, GameObject&) { z.GetComponent<Collider>()->SetEnabled(true); },
         zoneBack},
        {"player deactivated",
         [](GameObject&, GameObject& p) { p.SetActive(false); },
         {"zone exit Player"},
         [](GameObject&, GameObject& p) { p.SetActive(true); },
         playerBack},
        {"zone destroyed", [](GameObject& z, GameObject&) { z.world().Destroy(&z); }, {"player exit Pickup"}},
        {"zone destroyed at once",
         [](GameObject& z, GameObject&) { z.world().DestroyImmediate(&z); },
         {"player exit Pickup"}},
        {"player destroyed", [](GameObject&, GameObject& p) { p.world().Destroy(&p); }, {"zone exit Player"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* zone = Box("zone", "Pickup", {0, 0, 0}, {2, 2, 2}, true)->gameObject();
        Listen(zone, "zone");
        GameObject* player = Sphere("player", "Player", {0, 0, 0}, 0.5f, false)->gameObject();
        Listen(player, "player");
        // A Ref turns false once its object is destroyed, whereas the plain pointers would dangle.
        // The clean-up below relies on this to destroy what is left and nothing twice.
        Ref<GameObject> z(zone), p(player);
        tw.Tick();
        // Both objects stand at the origin and overlap from the start. The zone was created first,
        // so its enter comes first.
        ASSERT_EQ(Take(), playerBack);

        c.stop(*zone, *player);
        tw.Tick();
        EXPECT_EQ(Take(), c.exits);
        tw.Tick(2);
        // Two more steps without events show that the exit is not sent again while the side stays
        // away.
        EXPECT_EQ(Take(), Events{});
        if (c.resume) {
            c.resume(*zone, *player);
            tw.Tick();
            EXPECT_EQ(Take(), c.resumed);
        }

        if (z) tw.world.DestroyImmediate(z);
        if (p) tw.world.DestroyImmediate(p);
        tw.Tick();
        Take();
        // Nothing of this case may stay registered, or it would meet the next case's objects at
        // the same place.
        EXPECT_EQ(triggers().colliderCount(), 0u);
    }
}

TEST_F(TriggerTest, CallbacksThatChangeTheWorldCannotCorruptTheStep) {
    // Two zones take the player in the same step; the first one's callback acts on the player
    // before the second zone's enter is delivered.
    struct Case {
        const char* name;
        std::function<void(GameObject&)> act;
        Events firstStep, secondStep;
    };
    // All four enters arrive even if the first callback moves the player away, because the
    // contacts of a step are settled before its callbacks run.
    const Events both{"a enter Player", "player enter ZoneA", "b enter Player", "player enter ZoneB"};
    // After a mere move the exits wait for the next step. A player deactivated or destroyed at
    // once cancels the enters still to be delivered, so b hears nothing at all, while a, which was
    // told of the enter, also gets its exit. With Destroy the player lives to the end of the
    // frame: all enters are delivered, and both zones get their exits within the same Tick.
    const Case cases[] = {
        {"moved away",
         [](GameObject& p) {
             p.transform()->SetPosition({100, 0, 0});
         },
         both,
         {"a exit Player", "player exit ZoneA", "b exit Player", "player exit ZoneB"}},
        {"deactivated", [](GameObject& p) { p.SetActive(false); }, {"a enter Player", "a exit Player"}, {}},
        {"destroyed at the end of the frame",
         [](GameObject& p) { p.world().Destroy(&p); },
         {"a enter Player", "player enter ZoneA", "b enter Player", "player enter ZoneB", "a exit Player",
          "b exit Player"},
         {}},
        {"destroyed at once",
         [](GameObject& p) { p.world().DestroyImmediate(&p); },
         {"a enter Player", "a exit Player"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* a = Box("a", "ZoneA", {0, 0, 0}, {2, 2, 2}, true)->gameObject();
        Listen(a, "a");
        // Added after the probe, so "a enter Player" is recorded before the action runs.
        a->AddComponent<Actor>()->act = c.act;
        GameObject* b = Sphere("b", "ZoneB", {0.5f, 0, 0}, 1, true)->gameObject();
        Listen(b, "b");
        GameObject* player = Sphere("player", "Player", {-50, 0, 0}, 0.5f, false)->gameObject();
        Listen(player, "player");
        // Two of the actions destroy the player, so the clean-up asks this reference whether it
        // still exists.
        Ref<GameObject> p(player);
        tw.Tick();
        // The zones are both triggers and meet in the first step. The actor on a ignores that,
        // since ZoneB does not carry the Player tag; its action waits for the player.
        ASSERT_EQ(Take(), (Events{"a enter ZoneB", "b enter ZoneA"}));  // the zones overlap each other

        player->transform()->SetPosition({0, 0, 0});
        tw.Tick();
        EXPECT_EQ(Take(), c.firstStep);
        tw.Tick();
        EXPECT_EQ(Take(), c.secondStep);
        tw.Tick();
        EXPECT_EQ(Take(), Events{});

        tw.world.DestroyImmediate(a);
        tw.world.DestroyImmediate(b);
        if (p) tw.world.DestroyImmediate(p);
        tw.Tick();
        Take();
    }
}

// One long frame carries a collider farther than its own size: what it passed through on the way
// still enters, and exits at the next step; a collider that already touched leaves as before.
TEST_F(TriggerTest, AColliderThatJumpsFarInOneStepMeetsWhatItPassedThrough) {
    struct Shape {
        bool box;
        Vector3 size;  // a sphere's radius is size.x
        Vector3 euler{0, 0, 0};
    };
    struct Case {
        const char* name;
        Shape player, zone;
        Vector3 zoneAt, from, to;
        Events jump, after;
        bool zoneMoves = false;  // the zone jumps from `from` to `to` over a still player at zoneAt
    };
    // The runner is 0.6 deep and the razor 0.3 thick. Jumping from z = 0 to z = 2, the runner
    // covers -0.3 to 0.3 and then 1.7 to 2.3, while the razor fills 0.85 to 1.15, so neither end
    // of the jump touches it.
    const Shape runner{true, {0.7f, 1.4f, 0.6f}};
    const Shape razor{true, {2.4f, 19.5f, 0.3f}};
    // A probe sits on the zone alone, so each meeting shows up as a single line.
    const Events in{"zone enter Player"}, out{"zone exit Player"};
    // The rows with empty lists are near misses. The runner at x = 2 begins at 1.65, while the
    // razor ends at 1.2. The small spheres pass 0.35 apart with radii that add up to 0.3. In the
    // last two rows one end of the jump does touch: ending inside gives an enter with no exit
    // after it, and starting inside gives just the exit.
    const Case cases[] = {
        {"box through a thin box", runner, razor, {0, 0, 1}, {0, 0, 0}, {0, 0, 2}, in, out},
        {"box through a thin box going back", runner, razor, {0, 0, 1}, {0, 0, 2}, {0, 0, 0}, in, out},
        {"box through a thin turned box", runner, {true, {2.4f, 19.5f, 0.3f}, {0, 45, 0}}, {0, 0, 1}, {0, 0, 0},
         {0, 0, 2}, in, out},
        {"box on a slant through a thin box", runner, razor, {0, 0, 1}, {-1.5f, 0, 0}, {1.5f, 0, 2}, in, out},
        {"sphere through a thin box", {false, {0.3f, 0, 0}}, razor, {0, 0, 1}, {0, 0, 0}, {0, 0, 2}, in, out},
        {"box through a small sphere", runner, {false, {0.1f, 0, 0}}, {0, 0, 1}, {0, 0, 0}, {0, 0, 2}, in, out},
        {"sphere through a small sphere", {false, {0.2f, 0, 0}}, {false, {0.1f, 0, 0}}, {0, 0, 1}, {0, 0, 0},
         {0, 0, 2}, in, out},
        {"thin box passing over a still box", runner, razor, {0, 0, 1}, {0, 0, 0}, {0, 0, 2}, in, out, true},
        {"box passing beside a thin box", runner, razor, {0, 0, 1}, {2, 0, 0}, {2, 0, 2}, {}, {}},
        {"box passing beside a thin turned box, inside its bounds",
         runner, {true, {4, 19.5f, 0.3f}, {0, 45, 0}}, {0, 0, 0}, {1.2f, 0, 0}, {1.2f, 0, 1.5f}, {}, {}},
        {"sphere passing a box's corner, inside its bounds", {false, {0.3f, 0, 0}}, {true, {2, 2, 2}},
         {0, 0, 0}, {-3, 1.5f, 1.5f}, {3, 1.5f, 1.5f}, {}, {}},
        {"sphere passing beside a small sphere", {false, {0.2f, 0, 0}}, {false, {0.1f, 0, 0}}, {0.35f, 0, 1},
         {0, 0, 0}, {0, 0, 2}, {}, {}},
        {"box ending inside", runner, {true, {2, 2, 2}}, {0, 0, 3}, {0, 0, 0}, {0, 0, 3}, in, {}},
        {"box jumping out of a big box", runner, {true, {2, 2, 2}}, {0, 0, 0}, {0, 0, 0}, {0, 0, 3}, out, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto make = [&](const char* name, const char* tag, const Shape& shape, const Vector3& at, bool trigger) {
            GameObject* go = Object(name, tag, at);
            go->transform()->SetLocalEulerAngles(shape.euler);
            if (shape.box) {
                auto* box = go->AddComponent<BoxCollider>();
                box->size = shape.size;
                box->isTrigger = trigger;
            } else {
                auto* sphere = go->AddComponent<SphereCollider>();
                sphere->radius = shape.size.x;
                sphere->isTrigger = trigger;
            }
            return go;
        };
        // With zoneMoves the roles are swapped: the player rests at zoneAt and the zone makes the
        // jump. What counts is the movement of one against the other, whichever of them moves.
        GameObject* player = make("player", "Player", c.player, c.zoneMoves ? c.zoneAt : c.from, false);
        GameObject* zone = make("zone", "Zone", c.zone, c.zoneMoves ? c.from : c.zoneAt, true);
        Listen(zone, "zone");
        GameObject* mover = c.zoneMoves ? zone : player;
        // This step gives both colliders a known place to start from; the jump that follows is
        // judged as the way from here to the new position.
        tw.Tick();
        Events before = Take();
        bool startsInside = triggers().contactCount() == 1;

        mover->transform()->SetPosition(c.to);
        // A single step of a third of a second stands for the long frame.
        tw.Tick(1, 1.0f / 3);
        EXPECT_EQ(Take(), c.jump);
        tw.Tick();
        EXPECT_EQ(Take(), c.after);
        tw.Tick();
        EXPECT_EQ(Take(), Events{});
        // An enter must have been recorded in the first step exactly when the pair started in
        // contact.
        EXPECT_EQ(before.empty(), !startsInside);

        tw.world.DestroyImmediate(player);
        tw.world.DestroyImmediate(zone);
        tw.Tick();
        Take();
    }
}

// Nothing was on the way of a collider that was not taking part at the last step.
TEST_F(TriggerTest, AColliderThatComesBackFarAwayHasNoWayBehindIt) {
    // This zone serves both cases. It lies at z = 1, between the player's two positions.
    Listen(Box("zone", "Zone", {0, 0, 1}, {2.4f, 19.5f, 0.3f}, true)->gameObject(), "zone");
    struct Case {
        const char* name;
        std::function<void(GameObject& player, bool on)> set;
    };
    const Case cases[] = {
        {"deactivated", [](GameObject& p, bool on) { p.SetActive(on); }},
        {"collider disabled", [](GameObject& p, bool on) { p.GetComponent<Collider>()->SetEnabled(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* player = Box("player", "Player", {0, 0, 0}, {0.7f, 1.4f, 0.6f}, false)->gameObject();
        tw.Tick();
        c.set(*player, false);
        // A whole step passes without the player, which must make the trigger world forget where
        // it was.
        tw.Tick();
        player->transform()->SetPosition({0, 0, 2});
        // The player comes back at z = 2. Had its old place at z = 0 been kept, the way between
        // would cross the zone and wrongly give an enter.
        c.set(*player, true);
        tw.Tick(2);
        EXPECT_EQ(Take(), Events{});
        tw.world.DestroyImmediate(player);
    }
}

TEST_F(TriggerTest, AColliderAtRestStillSeesEveryChangeToItsShape) {
    // Both sides rest for some steps first (their shapes are kept, not taken again); then one
    // change to the zone, through any of the values its shape is made from, brings the contact.
    struct Case {
        const char* name;
        std::function<void(BoxCollider& zone, SphereCollider& probe)> change;
    };
    // Each change alone is enough to close the gap between the zone's edge at 1.5 and the probe's
    // at 3.5. Scaling the parent by 8 moves the zone's centre to 8 and its half width to 4, so it
    // starts at x = 4, inside the probe. A size of 8 makes it reach from -3 to 5. A radius of 2.6
    // brings the probe's edge down to 1.4.
    const Case cases[] = {
        {"zone moved", [](BoxCollider& z, SphereCollider&) { z.transform()->SetPosition({3, 0, 0}); }},
        {"zone's parent moved",
         [](BoxCollider& z, SphereCollider&) { z.transform()->parent()->SetPosition({3, 0, 0}); }},
        {"zone's parent scaled",
         [](BoxCollider& z, SphereCollider&) { z.transform()->parent()->SetLocalScale({8, 1, 1}); }},
        {"zone's size", [](BoxCollider& z, SphereCollider&) { z.size = {8, 1, 1}; }},
        {"zone's centre", [](BoxCollider& z, SphereCollider&) { z.center = {3, 0, 0}; }},
        {"probe's radius", [](BoxCollider&, SphereCollider& p) { p.radius = 2.6f; }},
        {"probe's centre", [](BoxCollider&, SphereCollider& p) { p.center = {-3, 0, 0}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The zone's parent sits at the origin, the zone 1 unit wide beside it along +x to
        // [0.5, 1.5]; the probe (radius 0.5) rests at x = 4.
        GameObject* parent = Object("parent", "Untagged", {0, 0, 0});
        GameObject* zoneObject = tw.world.CreateGameObject("zone");
        zoneObject->SetTag("Pickup");
        zoneObject->transform()->SetParent(parent->transform(), false);
        zoneObject->transform()->SetLocalPosition({1, 0, 0});
        auto* zone = zoneObject->AddComponent<BoxCollider>();
        zone->isTrigger = true;
        SphereCollider* probe = Sphere("probe", "Player", {4, 0, 0}, 0.5f, false);
        Listen(probe->gameObject(), "probe");
        tw.Tick(3);
        ASSERT_EQ(Take(), Events{});

        c.change(*zone, *probe);
        tw.Tick();
        EXPECT_EQ(Take(), Events{"probe enter Pickup"});
        tw.Tick(2);
        // The contact lasts while both rest again, and a lasting contact sends nothing more.
        EXPECT_EQ(Take(), Events{});

        // Destroying the parent takes the zone, its child, with it.
        tw.world.DestroyImmediate(parent);
        tw.world.DestroyImmediate(probe->gameObject());
        tw.Tick();
        Take();
    }
}

TEST_F(TriggerTest, ATriggerFlagTurnedOnAPairAtRestStartsAndEndsTheirContact) {
    BoxCollider* zone = Box("zone", "Pickup", {0, 0, 0}, {2, 2, 2}, false);
    SphereCollider* probe = Sphere("probe", "Player", {0.5f, 0, 0}, 0.5f, false);
    Listen(probe->gameObject(), "probe");
    tw.Tick(3);
    // The two overlap from the start, but without a trigger on either side there is no contact.
    EXPECT_EQ(Take(), Events{});
    // Nothing moves in this test: the flag alone has to start the contact and later end it. Two
    // steps follow each change, so a repeated event would show as well.
    zone->isTrigger = true;
    tw.Tick(2);
    EXPECT_EQ(Take(), Events{"probe enter Pickup"});
    zone->isTrigger = false;
    tw.Tick(2);
    EXPECT_EQ(Take(), Events{"probe exit Pickup"});
}

TEST_F(TriggerTest, BroadphaseComparesOnlyNeighbours) {
    // A row along z: after one step the sweep runs along z, and only the cluster's pairs are left.
    for (int i = 0; i < 400; ++i) Sphere("row", "Untagged", {0, 0, 3.0f * static_cast<float>(i)}, 0.5f, true);
    for (int i = 0; i < 5; ++i) Sphere("cluster", "Untagged", {0, 0, -10}, 0.5f, true);
    tw.Tick(2);
    // Five spheres in one spot make 5 * 4 / 2 = 10 pairs, and each of them is a real contact.
    EXPECT_EQ(triggers().lastCandidatePairs(), 10u);
    EXPECT_EQ(triggers().contactCount(), 10u);
}

TEST_F(TriggerTest, CollidersAreAuthoredByName) {
    GameObject* go = tw.world.CreateGameObject("Gate");
    // The types are looked up by their registered names and built through their create functions,
    // the way named data needs it, with no C++ type written at the point of creation.
    const TypeInfo* boxType = TypeRegistry::Find("engine.BoxCollider");
    const TypeInfo* sphereType = TypeRegistry::Find("engine.SphereCollider");
    ASSERT_TRUE(boxType && boxType->create);
    ASSERT_TRUE(sphereType && sphereType->create);
    auto* box = static_cast<BoxCollider*>(go->AddComponent(static_cast<Component*>(boxType->create())));
    auto* sphere =
        static_cast<SphereCollider*>(go->AddComponent(static_cast<Component*>(sphereType->create())));

    FieldReader reader(nullptr, "prefabs/Gate.json");
    reader.ReadFields(
        *box, nlohmann::json::parse(R"({"isTrigger": true, "center": [0, 1, 0], "size": [2, 3, 4]})"), "/0");
    // The flag is left out here, so the sphere must keep its default of not being a trigger.
    reader.ReadFields(*sphere, nlohmann::json::parse(R"({"center": [1, 0, 0], "radius": -2})"), "/1");
    // The fields are read as they stand in the JSON; OnValidate is called by hand afterwards. For
    // the sphere it turns the radius of -2 into 2 and logs a warning that names the object.
    box->OnValidate();
    sphere->OnValidate();

    EXPECT_TRUE(box->isTrigger);
    EXPECT_EQ(box->center, Vector3(0, 1, 0));
    EXPECT_EQ(box->size, Vector3(2, 3, 4));
    EXPECT_FALSE(sphere->isTrigger);
    EXPECT_EQ(sphere->center, Vector3(1, 0, 0));
    EXPECT_FLOAT_EQ(sphere->radius, 2.0f);
    EXPECT_TRUE(tw.log.Contains(LogType::Warning, "SphereCollider on 'Gate': radius -2 is negative"));
}
