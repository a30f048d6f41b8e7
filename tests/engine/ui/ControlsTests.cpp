/*
 * Checks how buttons, toggles, sliders, listener lists and canvas groups react to input and to
 * direct calls. Most control tests put one control on a canvas beside a Menu, whose methods write
 * strings into a shared vector, so a test can compare which receivers ran and in what order. Taps
 * and drags go through the simulated pointer of the base fixture, while Press and the setters skip
 * it. Expected warnings and exceptions are looked up in the log of the test world.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"

using namespace engine;
using ui_test::UiWorld;

namespace {

/// A receiver with an authored-callable method, as windows declare them.
struct Menu : Component {
    ENGINE_OBJECT(Menu, Component, "tests.ui.Menu")
public:
    // Must be set before a handler runs, since the handlers dereference it unchecked. Describe
    // leaves it out, so a copied Menu gets it by hand.
    std::vector<std::string>* calls = nullptr;
    // Lists _NextButton by name for click targets; OnClick and OnToggled are reached through
    // member pointers instead.
    void Describe(FieldVisitor& v) override { v.Method<&Menu::_NextButton>("_NextButton"); }
    void _NextButton() { calls->push_back(gameObject()->name() + "._NextButton"); }
    void OnClick() { calls->push_back(gameObject()->name() + ".OnClick"); }
    void OnToggled(bool on) { calls->push_back(std::string("toggled ") + (on ? "on" : "off")); }
};

// Initialisers run in declaration order, after the base has built tw. Each Menu keeps the address
// of calls, so a fixture must stay where it was built.
struct Controls : UiWorld {
    Canvas* canvas = MakeCanvas("Canvas");
    std::vector<std::string> calls;
    Menu* menu = MakeMenu("Window");
    Menu* MakeMenu(const char* name) {
        auto* m = tw.world.CreateGameObject(name)->AddComponent<Menu>();
        m->calls = &calls;
        return m;
    }
    template <class T>
    T* Control(const char* name) {
        // The control fills a 400 x 200 box at the canvas origin, which is why taps at {100, 100}
        // and {300, 100} land on it.
        return Box(name, canvas->transform(), 0, 0, 400, 200)->gameObject()->AddComponent<T>();
    }
};

}  // namespace

TEST(Button, ClickTargetsCallAuthoredMethodsThenCodeListenersRun) {
    Controls c;
    auto* button = c.Control<Button>("Next");
    button->clickTargets.push_back({c.menu, "_NextButton"});
    button->onClick.AddListener(c.menu, &Menu::OnClick);
    c.Tap({100, 100});
    EXPECT_EQ(c.calls, (std::vector<std::string>{"Window._NextButton", "Window.OnClick"}));

    // A freshly built listener removes the registered one.
    EXPECT_TRUE(button->onClick.Remove(ui::Listener<>(c.menu, &Menu::OnClick)));
    EXPECT_FALSE(button->onClick.RemoveListener(c.menu, &Menu::OnClick));
    c.calls.clear();
    c.Tap({100, 100});
    EXPECT_EQ(c.calls, std::vector<std::string>{"Window._NextButton"});
}

TEST(Button, BrokenClickTargetsWarnAndTheRestStillRun) {
    Controls c;
    auto* button = c.Control<Button>("Next");
    Menu* gone = c.MakeMenu("Gone");
    button->clickTargets.push_back({gone, "_NextButton"});
    button->clickTargets.push_back({c.menu, "_Missing"});
    button->clickTargets.push_back({c.menu, "_NextButton"});
    // Destroyed after it was registered, so the first target is still in the list but refers to a
    // dead object. The two broken targets come first to show that neither stops the third.
    c.tw.world.DestroyImmediate(gone->gameObject());
    button->Press();
    EXPECT_EQ(c.calls, std::vector<std::string>{"Window._NextButton"});
    EXPECT_TRUE(c.tw.log.Contains(LogType::Warning, "no target object"));
    EXPECT_TRUE(c.tw.log.Contains(LogType::Warning, "no authored method '_Missing'"));
}

TEST(Button, ACopyCallsIntoItsOwnTreeAndHasNoCodeListeners) {
    Controls c;
    auto* button = c.Control<Button>("Next");
    auto* local = button->gameObject()->AddComponent<Menu>();
    local->calls = &c.calls;
    // The target sits on the copied object itself, so the copy has to call its own Menu and not
    // this one.
    button->clickTargets.push_back({local, "_NextButton"});
    button->onClick.AddListener(c.menu, &Menu::OnClick);

    GameObject* copy = c.tw.world.Instantiate(*button->gameObject(), c.canvas->transform());
    copy->SetName("Copy");
    auto* copied = copy->GetComponent<Button>();
    EXPECT_EQ(copied->onClick.listenerCount(), 0u);
    copy->GetComponent<Menu>()->calls = &c.calls;
    copied->Press();
    EXPECT_EQ(c.calls, std::vector<std::string>{"Copy._NextButton"});
}

TEST(Button, DestroyedListenersAreSkipped) {
    Controls c;
    auto* button = c.Control<Button>("Next");
    Menu* other = c.MakeMenu("Other");
    button->onClick.AddListener(other, &Menu::OnClick);
    button->onClick.AddListener(c.menu, &Menu::OnClick);
    c.tw.world.DestroyImmediate(other->gameObject());
    button->Press();
    EXPECT_EQ(c.calls, std::vector<std::string>{"Window.OnClick"});
}

TEST(Toggle, ListenersRunOnlyWhenTheValueChanges) {
    Controls c;
    auto* toggle = c.Control<Toggle>("Sound");
    Image* check = c.Box("Check", toggle->transform(), 0, 0, 10, 10);
    toggle->graphic = check;
    toggle->onValueChanged.AddListener(c.menu, &Menu::OnToggled);
    ASSERT_TRUE(toggle->isOn());

    toggle->SetIsOn(true);  // no change
    EXPECT_TRUE(c.calls.empty());
    toggle->SetIsOn(false);
    toggle->SetIsOn(false);
    // Two calls but one change, so there is one entry.
    EXPECT_EQ(c.calls, std::vector<std::string>{"toggled off"});
    EXPECT_FALSE(check->enabled());
    // The check mark follows the value even when listeners are not told.
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_EQ(c.calls.size(), 1u);
    EXPECT_TRUE(check->enabled());

    c.Tap({300, 100});  // a click flips it
    EXPECT_EQ(c.calls.back(), "toggled off");
    EXPECT_FALSE(toggle->isOn());
    toggle->interactable = false;
    c.Tap({300, 100});
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(c.calls.size(), 2u);
}

TEST(Listeners, ChangesDuringAnInvocationApplyAsDocumented) {
    ui::ListenerList<int> list;
    std::vector<int> seen;
    // Captured by reference and assigned after the first lambda is made; Invoke runs later and so
    // sees the real id.
    int second = 0;
    int first = list.AddListener([&](int v) {
        seen.push_back(v);
        list.RemoveListener(second);                             // skipped at once
        list.AddListener([&](int w) { seen.push_back(w * 10); });  // from the next invocation on
    });
    second = list.AddListener([&](int v) { seen.push_back(-v); });
    list.AddListener([](int) { throw std::runtime_error("listener failed"); });
    list.AddListener([&](int v) { seen.push_back(v + 100); });  // still runs after a throw
    testing_support::TestWorld tw;
    list.Invoke(1);
    // The first listener pushes 1 and removes the second, so -1 is missing; the one it adds would
    // push 10 but has to wait; the third throws; the fourth pushes 1 + 100.
    EXPECT_EQ(seen, (std::vector<int>{1, 101}));
    EXPECT_TRUE(tw.log.Contains(LogType::Exception, "listener failed"));
    list.RemoveListener(first);
    seen.clear();
    list.Invoke(2);
    // Left are the thrower, the +100 listener and the one added during the first call: 2 + 100,
    // then 2 * 10.
    EXPECT_EQ(seen, (std::vector<int>{102, 20}));
    EXPECT_EQ(list.listenerCount(), 3u);
    list.RemoveAllListeners();
    EXPECT_EQ(list.listenerCount(), 0u);
}

TEST(Slider, ValueIsClampedNotifiesOnChangeAndDrivesItsFill) {
    Controls c;
    auto* slider = c.Control<Slider>("Progress");
    RectTransform* fill = ui::CreateUIObject("Fill", slider->transform());
    // With no size of its own the fill gets its width from its anchors alone: half of 400 is 200.
    fill->SetSizeDelta({0, 0});
    slider->fillRect = fill;
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });

    slider->SetValue(0.25f);
    slider->SetValue(0.25f);
    slider->SetValue(7);
    slider->SetValue(-1);
    slider->SetValueWithoutNotify(0.5f);
    // The repeated 0.25 is no change, 7 is clamped to 1, -1 to 0, and 0.5 is set silently.
    EXPECT_EQ(values, (std::vector<float>{0.25f, 1, 0}));
    EXPECT_EQ(fill->anchorMax(), Vector2(0.5f, 1));
    EXPECT_FLOAT_EQ(fill->rect().width, 200);

    slider->SetMaxValue(10);
    slider->SetWholeNumbers(true);
    slider->SetValue(3.4f);
    EXPECT_EQ(slider->value(), 3);
    EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.3f);
    slider->SetValue(std::nanf(""));
    EXPECT_EQ(slider->value(), 3);

    // Dragging across it sets the value where the pointer is (the slider spans x 0..400).
    c.Down(0, {100, 100});
    // 300 of 400 is 0.75 of the range 0 to 10, hence 7.5.
    c.Move(0, {300, 100});
    c.Tick();
    EXPECT_EQ(slider->value(), 8);  // 7.5 rounded
    c.Up(0, {300, 100});
    c.Tick();
}

TEST(CanvasGroup, AlphasMultiplyDownTheHierarchy) {
    Controls c;
    Image* panel = c.Box("Panel", c.canvas->transform(), 0, 0, 100, 100);
    Image* icon = c.Box("Icon", panel->transform(), 0, 0, 10, 10);
    icon->SetAlpha(0.5f);
    c.canvas->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* inner = panel->gameObject()->AddComponent<CanvasGroup>();
    inner->alpha = 0.4f;
    // The icon's 0.5 times the panel group's 0.4 times the canvas group's 0.5.
    EXPECT_FLOAT_EQ(icon->EffectiveAlpha(), 0.1f);
    inner->alpha = 3;  // read clamped
    EXPECT_FLOAT_EQ(icon->EffectiveAlpha(), 0.25f);
    inner->SetEnabled(false);
    // A disabled group counts as 1, just like the clamped 3 before, so the result stays 0.5 * 0.5.
    EXPECT_FLOAT_EQ(icon->EffectiveAlpha(), 0.25f);
}
