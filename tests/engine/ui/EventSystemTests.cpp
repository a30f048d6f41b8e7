/*
 * Checks how pointer input finds its target and reaches handlers. Down, Move and Up queue events,
 * and the next Tick dispatches them in order of arrival to the nearest object up the hierarchy
 * that handles them; Tap runs its own frames. Recorder components write entries such as
 * "Front:down" to the fixture's log, which TakeLog returns and empties, while their own events
 * list keeps growing. Several raycast tests ask RaycastAt directly, without a frame. The last test
 * covers the canvas order that decides what lies on top.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasRegistry.h"

using namespace engine;
using ui_test::Recorder;
using ui_test::UiWorld;

namespace {
using Calls = std::vector<std::string>;

struct Thrower : Component, IPointerDownHandler {
    ENGINE_OBJECT(Thrower, Component, "tests.ui.Thrower")
public:
    void OnPointerDown(const PointerEventData&) override { throw std::runtime_error("handler failed"); }
};

/// Destroys its own object at once when the pointer goes up.
struct SelfDestroyer : Component, IPointerUpHandler {
    ENGINE_OBJECT(SelfDestroyer, Component, "tests.ui.SelfDestroyer")
public:
    // Takes this component down in the middle of its own callback, so nothing that uses a member
    // may follow the call.
    void OnPointerUp(const PointerEventData&) override { world().DestroyImmediate(gameObject()); }
};

// Two full-screen layers on one canvas: "Back" below, "Front" above it (the later sibling).
struct Layers : UiWorld {
    // The order of these members matters: the boxes need the canvas, the recorders need the boxes,
    // and front lies on top because it is created after back.
    Canvas* canvas = MakeCanvas("Canvas");
    Image* back = Box("Back", canvas->transform(), 0, 0, 1080, 1920);
    Image* front = Box("Front", canvas->transform(), 0, 0, 1080, 1920);
    Recorder* backRec = Record(back);
    Recorder* frontRec = Record(front);
};
}  // namespace

TEST(Raycast, TheLastSiblingAndChildrenBeforeParentsAreOnTop) {
    UiWorld u;
    Canvas* canvas = u.MakeCanvas("Canvas");
    Image* a = u.Box("A", canvas->transform(), 0, 0, 500, 500);
    Image* b = u.Box("B", canvas->transform(), 250, 0, 500, 500);
    Image* child = u.Box("AChild", a->transform(), 0, 0, 100, 100);
    EventSystem& es = u.events();
    // A spans x 0 to 500 and B 250 to 750, so x 300 lies in both. No frame runs between the
    // changes and the casts below.
    EXPECT_EQ(es.RaycastAt({300, 50}), b);       // overlap: B is the later sibling
    EXPECT_EQ(es.RaycastAt({50, 50}), child);    // a child is drawn over its parent
    EXPECT_EQ(es.RaycastAt({150, 50}), a);
    EXPECT_EQ(es.RaycastAt({900, 900}), nullptr);
    b->transform()->SetAsFirstSibling();
    EXPECT_EQ(es.RaycastAt({300, 50}), a);
    EXPECT_EQ(es.RaycastAt({std::nanf(""), 50}), nullptr);
}

TEST(Raycast, CanvasGroupsAndRaycastTargetsDecideWhatTakesThePointer) {
    struct Case {
        const char* name;
        void (*setup)(Layers&);
        Calls expected;
    };
    const Case cases[] = {
        {"front takes it", [](Layers&) {}, {"Front:down", "Front:up", "Front:click"}},
        {"group not blocking lets it through",
         [](Layers& l) { l.front->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false; },
         {"Back:down", "Back:up", "Back:click"}},
        {"a non-blocking group reaches its children",
         [](Layers& l) {
             // Holder covers just 10 x 10 in the corner, far from the tap, so the result depends
             // on its group acting on the child Front.
             l.front->transform()->SetParent(l.Box("Holder", l.canvas->transform(), 0, 0, 10, 10)->transform(), true);
             l.front->transform()->parent()->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
         },
         {"Back:down", "Back:up", "Back:click"}},
        {"a disabled group changes nothing",
         [](Layers& l) {
             auto* g = l.front->gameObject()->AddComponent<CanvasGroup>();
             g->blocksRaycasts = false;
             g->SetEnabled(false);
         },
         {"Front:down", "Front:up", "Front:click"}},
        {"not a raycast target", [](Layers& l) { l.front->raycastTarget = false; },
         {"Back:down", "Back:up", "Back:click"}},
        {"transparent images still block", [](Layers& l) { l.front->SetAlpha(0); },
         {"Front:down", "Front:up", "Front:click"}},
        {"inactive objects do not", [](Layers& l) { l.front->gameObject()->SetActive(false); },
         {"Back:down", "Back:up", "Back:click"}},
        {"a canvas group on the canvas covers all of it",
         [](Layers& l) { l.canvas->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false; }, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Layers l;
        k.setup(l);
        // Both layers fill the screen, so a tap that front lets through lands on back; an empty
        // expected list means that neither took it.
        l.Tap({500, 500});
        EXPECT_EQ(l.TakeLog(), k.expected);
    }
}

TEST(Raycast, AnInteractableFalseGroupDisablesButtonsButStillBlocks) {
    Layers l;
    auto* button = l.front->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    l.Tap({500, 500});
    EXPECT_EQ(clicks, 1);

    auto* group = l.canvas->gameObject()->AddComponent<CanvasGroup>();
    group->interactable = false;
    l.TakeLog();
    l.Tap({500, 500});
    // The recorder sits beside the button and still gets its three calls: the flag silences the
    // control, not the hit.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(l.TakeLog(), (Calls{"Front:down", "Front:up", "Front:click"}));  // the hit stays on top

    group->interactable = true;
    button->interactable = false;
    l.Tap({500, 500});
    EXPECT_EQ(clicks, 1);
}

TEST(Raycast, HigherSortingOrderCanvasesAreOnTop) {
    UiWorld u;
    Canvas* low = u.MakeCanvas("Low", 5);
    Canvas* high = u.MakeCanvas("High", 1);
    Image* lowImage = u.Box("LowImage", low->transform(), 0, 0, 1080, 1920);
    Image* highImage = u.Box("HighImage", high->transform(), 0, 0, 1080, 1920);
    EventSystem& es = u.events();
    EXPECT_EQ(es.RaycastAt({10, 10}), lowImage);  // order 5 beats 1, whatever the creation order
    high->sortingOrder = 10;
    EXPECT_EQ(es.RaycastAt({10, 10}), highImage);
    // Equal orders: the later one in the hierarchy.
    low->sortingOrder = 10;
    EXPECT_EQ(es.RaycastAt({10, 10}), highImage);

    // A nested canvas (a 100 x 100 square in the middle) draws within its root unless it
    // overrides the sorting.
    Canvas* nested = u.MakeCanvas("Nested", 100, low->transform());
    Image* nestedImage = u.Box("NestedImage", nested->transform(), 0, 0, 100, 100);
    const Vector2 middle{540, 960};
    EXPECT_EQ(es.RaycastAt(middle), highImage);
    nested->overrideSorting = true;
    EXPECT_EQ(es.RaycastAt(middle), nestedImage);
    // Its root's groups still apply to it.
    low->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    // nestedImage would win by its order, but the group on low lets the pointer through it as
    // well.
    EXPECT_EQ(es.RaycastAt(middle), highImage);
    high->SetEnabled(false);
    EXPECT_EQ(es.RaycastAt(middle), nullptr);
}

TEST(Raycast, RotatedAndScaledElementsAreHitWhereTheyAreDrawn) {
    UiWorld u;
    Canvas* canvas = u.MakeCanvas("Canvas");
    RectTransform* rt = ui::CreateUIObject("Bar", canvas->transform());
    rt->SetSizeDelta({400, 40});  // centred
    rt->SetLocalEulerAngles({0, 0, 90});
    auto* image = rt->gameObject()->AddComponent<Image>();
    EventSystem& es = u.events();
    // Turned by 90 degrees about its centre (540, 960), the bar spans x 520 to 560 and y 760 to
    // 1160. So y 1110 hits it and x 690 misses, the reverse of the unrotated bar.
    EXPECT_EQ(es.RaycastAt({540, 960 + 150}), image);
    EXPECT_EQ(es.RaycastAt({540 + 150, 960}), nullptr);
    rt->SetLocalScale({0, 0, 0});
    EXPECT_EQ(es.RaycastAt({540, 960}), nullptr);
}

TEST(PointerEvents, AreDispatchedInTheNextFrame) {
    Layers l;
    l.Down(0, {10, 10});
    EXPECT_TRUE(l.log.empty());
    l.Tick();
    EXPECT_EQ(l.TakeLog(), Calls{"Front:down"});
    EXPECT_TRUE(l.events().IsPointerDown(0));
}

TEST(PointerEvents, DragBeginsOnlyOnceThePointerIsTenPixelsFromWhereItWentDown) {
    struct Case {
        Vector2 to;
        bool drags;
    };
    // The offset counts as a straight-line distance: {6, 8} gives sqrt(36 + 64) = 10 and drags,
    // {-7, -7.2} gives about 10.04 and drags too, though neither axis reaches 10. Exactly 10 is
    // enough.
    const Case cases[] = {{{9.9f, 0}, false}, {{10, 0}, true}, {{6, 8}, true}, {{0, -9.99f}, false}, {{-7, -7.2f}, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.to.x << "," << k.to.y);
        Layers l;
        Vector2 start{500, 500};
        l.Down(0, start);
        // The halfway stop is under the threshold in each case. For {10, 0} both steps are 5 long,
        // so the drag begins only if the distance is measured from the press and not from the
        // previous event.
        l.Move(0, start + k.to * 0.5f);
        l.Move(0, start + k.to);
        l.Tick();
        Calls expected{"Front:down"};
        if (k.drags) expected.insert(expected.end(), {"Front:begin", "Front:drag"});
        EXPECT_EQ(l.TakeLog(), expected);
    }
}

TEST(PointerEvents, DeltasAreTheMovementSincePreviousEventOfThatPointer) {
    Layers l;
    l.Down(0, {100, 100});
    // Only 4 pixels from the press: no call, but the next delta counts from here, so it is 112 -
    // 104 = 8 and not 12.
    l.Move(0, {104, 100});
    l.Move(0, {112, 103});  // crosses the threshold
    l.Move(0, {112, 103});  // no movement: no drag event
    l.Move(0, {130, 100});
    l.Up(0, {131, 101});
    l.Tick();
    EXPECT_EQ(l.TakeLog(), (Calls{"Front:down", "Front:begin", "Front:drag", "Front:drag", "Front:up", "Front:end"}));
    // Index 0 is the down, 1 the begin, 2 and 3 the drags, 4 the up and 5 the end. Entries 1 and 2
    // come from one event and share its delta, as do 4 and 5.
    const auto& e = l.frontRec->events;
    ASSERT_EQ(e.size(), 6u);
    EXPECT_EQ(e[1].delta, Vector2(8, 3));
    EXPECT_EQ(e[2].delta, Vector2(8, 3));
    EXPECT_EQ(e[3].delta, Vector2(18, -3));
    EXPECT_EQ(e[3].position, Vector2(130, 100));
    EXPECT_EQ(e[3].pressPosition, Vector2(100, 100));
    EXPECT_TRUE(e[3].dragging);
    EXPECT_EQ(e[4].delta, Vector2(1, 1));
    EXPECT_EQ(e[5].delta, Vector2(1, 1));
    EXPECT_EQ(e[0].pressed, l.front->gameObject());
}

TEST(PointerEvents, ClickNeedsUpOnTheSameHandlerAndNoDrag) {
    struct Case {
        const char* name;
        std::vector<Vector2> moves;
        Vector2 up;
        Calls expected;
    };
    // The jitter reaches sqrt(25 + 9), about 5.8 pixels, and stays a click. Going 40 pixels away
    // starts a drag, and coming back to the start does not undo it, so the release ends the drag
    // without a click.
    const Case cases[] = {
        {"still", {}, {100, 100}, {"A:down", "A:up", "A:click"}},
        {"jitter under the threshold", {{105, 103}}, {103, 98}, {"A:down", "A:up", "A:click"}},
        {"dragged away and back", {{140, 100}, {100, 100}}, {100, 100},
         {"A:down", "A:begin", "A:drag", "A:drag", "A:up", "A:end"}},
        // B has no handlers: the up still goes to what was pressed, but it is no click.
        {"released over another element", {}, {700, 100}, {"A:down", "A:up"}},
        {"released over nothing", {}, {100, 1500}, {"A:down", "A:up"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        UiWorld u;
        Canvas* canvas = u.MakeCanvas("Canvas");
        u.Record(u.Box("A", canvas->transform(), 0, 0, 500, 500));
        u.Box("B", canvas->transform(), 600, 0, 400, 500);
        u.Down(0, {100, 100});
        for (Vector2 m : k.moves) u.Move(0, m);
        u.Up(0, k.up);
        u.Tick();
        EXPECT_EQ(u.TakeLog(), k.expected);
    }
}

TEST(PointerEvents, WithoutADragHandlerAMovedPressStillClicks) {
    UiWorld u;
    Canvas* canvas = u.MakeCanvas("Canvas");
    auto* button = u.Box("Button", canvas->transform(), 0, 0, 500, 500)->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    u.Down(0, {100, 100});
    // 60 pixels is far over the drag threshold, but nothing here handles drags, so none begins and
    // the release over the button still clicks.
    u.Move(0, {160, 100});
    u.Up(0, {160, 100});
    u.Tick();
    EXPECT_EQ(clicks, 1);
}

TEST(PointerEvents, HandlersAreFoundOnTheNearestAncestor) {
    UiWorld u;
    Canvas* canvas = u.MakeCanvas("Canvas");
    Image* panel = u.Box("Panel", canvas->transform(), 0, 0, 1080, 1920);
    Image* icon = u.Box("Icon", panel->transform(), 0, 0, 100, 100);
    Recorder* outer = u.Record(canvas);
    Recorder* inner = u.Record(panel);
    u.Tap({50, 50});
    EXPECT_EQ(u.TakeLog(), (Calls{"Panel:down", "Panel:up", "Panel:click"}));
    // The call goes to the panel, yet hit names the icon that was under the pointer.
    EXPECT_EQ(inner->events[0].hit, icon->gameObject());
    inner->SetEnabled(false);  // disabled handlers are passed over
    u.Tap({50, 50});
    EXPECT_EQ(u.TakeLog(), (Calls{"Canvas:down", "Canvas:up", "Canvas:click"}));
    // Three calls, from the second tap alone: the first stopped at the panel and did not go on up
    // to the canvas.
    EXPECT_EQ(outer->events.size(), 3u);
}

TEST(PointerEvents, TwoPointersAtOnceKeepTheirOwnPresses) {
    UiWorld u;
    Canvas* canvas = u.MakeCanvas("Canvas");
    Recorder* left = u.Record(u.Box("L", canvas->transform(), 0, 0, 540, 1920));
    Recorder* right = u.Record(u.Box("R", canvas->transform(), 540, 0, 540, 1920));
    u.Down(0, {100, 500});
    u.Down(1, {900, 500});
    u.Move(0, {120, 500});
    u.Move(1, {900, 470});
    u.Move(1, {900, 460});
    u.Up(0, {125, 500});
    u.Tick();
    // Calls follow the arrival of the events across both pointers. Pointer 1 moves by 30 and then
    // by 10, so it gets begin and drag from the first move and one more drag from the second.
    EXPECT_EQ(u.TakeLog(), (Calls{"L:down", "R:down", "L:begin", "L:drag", "R:begin", "R:drag", "R:drag", "L:up",
                                "L:end"}));
    EXPECT_EQ(left->events[2].delta, Vector2(20, 0));
    EXPECT_EQ(right->events[3].delta, Vector2(0, -10));
    EXPECT_EQ(right->events[3].pointerId, 1);
    EXPECT_FALSE(u.events().IsPointerDown(0));
    EXPECT_TRUE(u.events().IsPointerDown(1));
    EXPECT_EQ(u.events().pointersDown(), 1);

    // Pointer 1 drags on into the other half; its events still go to what it pressed.
    u.Move(1, {100, 460});
    u.Up(1, {100, 460});
    u.Tick();
    EXPECT_EQ(u.TakeLog(), (Calls{"R:drag", "R:up", "R:end"}));
}

TEST(PointerEvents, OddInputIsLoggedAndSurvived) {
    Layers l;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    l.Up(7, {10, 10});                 // never went down
    l.Move(8, {10, 10});               // hover of an unknown pointer: nothing
    l.Down(0, {nan, 10});              // dropped
    l.Down(1, {10, 10});
    l.Move(1, {std::numeric_limits<float>::infinity(), 0});
    l.Down(1, {40, 40});               // again without an up: the first press ends, no click
    l.Up(1, {nan, nan});               // goes up where it was
    l.Tick();
    // What is left is pointer 1: the first down, the up that closes it without a click when the
    // second down arrives, then that second down with its up and click.
    EXPECT_EQ(l.TakeLog(), (Calls{"Front:down", "Front:up", "Front:down", "Front:up", "Front:click"}));
    EXPECT_TRUE(l.tw.log.Contains(LogType::Warning, "Pointer 7 went up without going down"));
    EXPECT_TRUE(l.tw.log.Contains(LogType::Warning, "Pointer 0: ignoring a down"));
    EXPECT_TRUE(l.tw.log.Contains(LogType::Warning, "Pointer 1 went down again"));
    EXPECT_EQ(l.frontRec->events.back().position, Vector2(40, 40));
    EXPECT_EQ(l.events().pointersDown(), 0);
}

TEST(PointerEvents, ManyPointersAndEventStormsAreBounded) {
    Layers l;
    // Four more than there is room for; the surplus downs are refused with a warning and the
    // others stay pressed.
    for (int id = 0; id < EventSystem::kMaxPointers + 4; ++id) l.Down(id, {10, 10});
    l.Tick();
    EXPECT_EQ(l.events().pointersDown(), EventSystem::kMaxPointers);
    EXPECT_TRUE(l.tw.log.Contains(LogType::Warning, "pointers are down already"));
    // The releases are queued ahead of the flood of moves, and the accepted pointers must come up
    // even though more than kMaxQueued events arrive in this frame.
    for (int id = 0; id < EventSystem::kMaxPointers + 4; ++id) l.Up(id, {10, 10});
    for (size_t i = 0; i < EventSystem::kMaxQueued + 10; ++i) l.Move(3, {10, 10});
    l.Tick();
    EXPECT_EQ(l.events().pointersDown(), 0);
    EXPECT_TRUE(l.tw.log.Contains(LogType::Warning, "pointer events in one frame"));
    // Released slots are reused by new pointers.
    l.Down(100, {10, 10});
    l.Tick();
    EXPECT_TRUE(l.events().IsPointerDown(100));
}

TEST(PointerEvents, HandlersThatDestroyOrThrowDoNotBreakTheDispatch) {
    Layers l;
    l.Down(0, {10, 10});
    l.Tick();
    // The object dies while pressed. The release has no receiver left and back does not inherit
    // it, so Back's entries begin with the down of the later tap.
    l.tw.world.DestroyImmediate(l.front->gameObject());
    l.Up(0, {10, 10});
    l.Tap({10, 10});
    l.Tick();
    EXPECT_EQ(l.TakeLog(), (Calls{"Front:down", "Back:down", "Back:up", "Back:click"}));
    // A throwing handler is logged; the other handlers on its object and the next events still run.
    l.back->gameObject()->AddComponent<Thrower>();
    // A second recorder, added after the thrower, so it would miss the down if the exception ended
    // the loop over the handlers. Entries come in pairs because backRec still records as well.
    l.Record(l.back);
    l.Tap({10, 10});
    EXPECT_TRUE(l.tw.log.Contains(LogType::Exception, "handler failed"));
    EXPECT_EQ(l.TakeLog(), (Calls{"Back:down", "Back:down", "Back:up", "Back:up", "Back:click", "Back:click"}));

    // An up handler that destroys the pressed object (and the click handler with it) at once.
    Image* top = l.Box("Top", l.canvas->transform(), 0, 0, 100, 100);
    l.Record(top);
    // Added after the recorder, so "Top:up" is written before the object goes. The 30 pixel move
    // starts a drag, but its end is not logged because the recorder has been destroyed by then.
    top->gameObject()->AddComponent<SelfDestroyer>();
    l.Down(0, {10, 10});
    l.Move(0, {40, 10});
    l.Up(0, {40, 10});
    l.Tick();
    EXPECT_EQ(l.TakeLog(), (Calls{"Top:down", "Top:begin", "Top:drag", "Top:up"}));
    l.Tap({10, 10});
    EXPECT_EQ(l.TakeLog().size(), 6u);  // back to the two recorders of Back
}

// The draw order is kept between frames; moving a canvas in the hierarchy must still reorder it.
TEST(CanvasOrder, FollowsSiblingMovesAndReparentingAtEqualSortingOrders) {
    UiWorld u;
    Transform* first = u.tw.world.CreateGameObject("First")->transform();
    Transform* second = u.tw.world.CreateGameObject("Second")->transform();
    Canvas* a = u.MakeCanvas("A");
    Canvas* b = u.MakeCanvas("B");
    Canvas* c = u.MakeCanvas("C");
    a->transform()->SetParent(first, false);
    b->transform()->SetParent(first, false);
    c->transform()->SetParent(second, false);
    auto& registry = ui::CanvasRegistry::Of(u.tw.world);
    auto order = [&] {
        // Refreshes by hand instead of running a frame, then joins the canvas names from back to
        // front.
        registry.Refresh();
        std::string names;
        for (Canvas* k : registry.drawOrder()) names += k->gameObject()->name();
        return names;
    };
    EXPECT_EQ(order(), "ABC");
    EXPECT_EQ(order(), "ABC");
    a->transform()->SetAsLastSibling();
    // The sorting orders are equal, so the hierarchy decides: first with its children, then second
    // with its own.
    EXPECT_EQ(order(), "BAC");
    c->transform()->SetParent(first, false);  // after A under the first holder
    // C now comes last under first instead of alone under second, which gives the same string.
    EXPECT_EQ(order(), "BAC");
    c->transform()->SetAsFirstSibling();
    EXPECT_EQ(order(), "CBA");
    b->transform()->SetParent(second, false);
    EXPECT_EQ(order(), "CAB");
    // Nested under another canvas it draws within that one, until it overrides the sorting.
    b->transform()->SetParent(a->transform(), false);
    // A nested canvas without its own sorting has no entry in the order.
    EXPECT_EQ(order(), "CA");
    b->overrideSorting = true;
    // With its own entry B ranks by hierarchy again, right after its parent A.
    EXPECT_EQ(order(), "CAB");
}
