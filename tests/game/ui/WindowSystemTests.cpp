/*
 * Pins down the rules of a window's life with probe windows that write down their hooks. The
 * sequence tests count frames: the first step runs inside Appear or Disappear, one frame passes,
 * then the progress runs, so an appearance takes 1 + appearFrames ticks. The registry tests cover
 * how the window system finds live windows by type and makes missing ones from popupTemplates. The
 * last test sends taps to a button on a window. A new window is unknown to the registry until a
 * Tick has given it its first frame, so the order of making, ticking and looking up matters
 * throughout.
 */
#include <gtest/gtest.h>

#include "UiTestWorld.h"
#include "engine/core/Error.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/ui/windows/IWindowExtentions.h"
#include "game/ui/windows/LoadingWindow.h"

// The templates below name both types by string, such as "Pellora.Tests.ProbeWindow", so they have
// to be known under those names.
ENGINE_REGISTER(ui_tests::ProbeWindow)
ENGINE_REGISTER(ui_tests::OtherWindow)

using namespace ui_tests;
using Pellora::Systems::Windows::IWindowExtentions;
using Calls = std::vector<std::string>;

TEST(WindowSequence, AppearsOverTwoFramesAtLeastAndBlocksRaycastsFromItsFirstStep) {
    UiTestWorld w;
    ProbeWindow* window = w.MakeWindow<ProbeWindow>("W");
    EXPECT_TRUE(window->IsInitialized());
    window->CanvasGroup()->blocksRaycasts = false;
    // Drops what creation recorded, so the list at the end holds this appearance alone.
    w.TakeHooks();

    window->Appear();
    window->Appear();  // ignored: already appearing
    EXPECT_TRUE(window->IsAppearing());
    EXPECT_TRUE(window->CanvasGroup()->blocksRaycasts);
    EXPECT_FALSE(window->IsVisible());
    w.Tick();
    EXPECT_FALSE(window->IsVisible());  // one frame after the first step, then one in the progress
    w.Tick();
    EXPECT_TRUE(window->IsVisible());
    EXPECT_FALSE(window->IsAppearing());
    // Each hook is there once, which also shows that the second Appear started nothing.
    EXPECT_EQ(w.TakeHooks(), (Calls{"W:OnPreAppear", "W:OnAppearingComplete"}));
}

// Being hidden already is no shortcut: both hooks run and the two frames pass, so code that waits
// for a disappearance works on a new window too.
TEST(WindowSequence, DisappearingANeverShownWindowRunsTheWholeSequenceAndDeactivatesWhenAsked) {
    UiTestWorld w;
    ProbeWindow* window = w.MakeWindow<ProbeWindow>("W");
    w.TakeHooks();
    window->Disappear(std::nullopt, std::nullopt, true);
    window->Disappear(std::nullopt, std::nullopt, true);  // ignored
    EXPECT_TRUE(window->IsDisappearing());
    // Touches pass through from the first step on, not just when the window is gone.
    EXPECT_FALSE(window->CanvasGroup()->blocksRaycasts);
    w.Tick(2);
    EXPECT_FALSE(window->IsDisappearing());
    EXPECT_FALSE(window->IsVisible());
    EXPECT_FALSE(window->gameObject()->activeSelf());
    EXPECT_EQ(w.TakeHooks(), (Calls{"W:OnPreDisappear", "W:OnDisappearingComplete"}));

    // Appear brings a deactivated window back.
    window->Appear();
    EXPECT_TRUE(window->gameObject()->activeSelf());
    w.Tick(2);
    EXPECT_TRUE(window->IsVisible());
}

// The two sequences do not cancel each other. With appearFrames at 3 the appearance needs 1 + 3 =
// 4 ticks and the disappearance 2, so the window is hidden after two ticks and visible after four.
TEST(WindowSequence, DisappearDuringAnAppearanceRunsBothAndTheLastFinishedStepDecides) {
    UiTestWorld w;
    ProbeWindow* window = w.MakeWindow<ProbeWindow>("W");
    window->appearFrames = 3;
    window->Appear();
    window->Disappear();
    EXPECT_TRUE(window->IsAppearing());
    EXPECT_TRUE(window->IsDisappearing());
    w.Tick(2);  // the disappearance ends first
    EXPECT_FALSE(window->IsDisappearing());
    EXPECT_FALSE(window->IsVisible());
    w.Tick(2);
    EXPECT_TRUE(window->IsVisible());
    // Disappear turned this off in its first step, so the finished appearance has to turn it on
    // again.
    EXPECT_TRUE(window->CanvasGroup()->blocksRaycasts);
}

// The parent starts its children and waits for the slowest. Slow needs 1 + 5 = 6 ticks, and the
// parent becomes visible in that same sixth tick, not a frame later.
TEST(WindowSequence, AParentIsVisibleOnlyOnceEveryChildHasAppeared) {
    UiTestWorld w;
    ProbeWindow* parent = w.MakeWindow<ProbeWindow>("Parent");
    ProbeWindow* slow = w.MakeWindow<ProbeWindow>("Slow", parent->transform());
    ProbeWindow* quick = w.MakeWindow<ProbeWindow>("Quick", slow->transform());
    slow->appearFrames = 5;
    // The list holds windows at every depth, here a child and a grandchild, and includes those
    // made after the parent.
    ASSERT_EQ(parent->Windows().size(), 2u);
    EXPECT_EQ(parent->Windows()[0].get(), slow);  // hierarchy order, itself left out
    EXPECT_EQ(parent->Windows()[1].get(), quick);

    slow->Appear();  // already appearing: the parent's call is ignored, and it is still waited for
    // Also removes Slow's own OnPreAppear, so that the parent's hook can be the first one in the
    // list.
    w.TakeHooks();
    parent->Appear(0.5f, 2.0f);
    w.Tick(2);
    // Two ticks are enough for Quick, so the 0.5 s delay given to the parent does not hold it
    // back.
    EXPECT_TRUE(quick->IsVisible());
    EXPECT_FALSE(parent->IsVisible());
    w.Tick(4);
    EXPECT_TRUE(slow->IsVisible());
    EXPECT_TRUE(parent->IsVisible());
    Calls hooks = w.TakeHooks();
    // The parent's hooks enclose those of its children: first in, last out.
    EXPECT_EQ(hooks.front(), "Parent:OnPreAppear");
    EXPECT_EQ(hooks.back(), "Parent:OnAppearingComplete");

    parent->Disappear(std::nullopt, std::nullopt, true);
    w.Tick(3);
    EXPECT_FALSE(parent->IsVisible());
    EXPECT_FALSE(slow->IsVisible());
    EXPECT_FALSE(parent->gameObject()->activeSelf());
    EXPECT_TRUE(slow->gameObject()->activeSelf());  // children are never told to deactivate
}

// Even a delay of 3 s and a duration of 10 s leave each sequence at two frames, about 0.03 s.
TEST(WindowSequence, DelayAndDurationChangeNothingOnAWindowWithoutChildren) {
    for (auto [delay, duration] : {std::pair<std::optional<float>, std::optional<float>>{std::nullopt, std::nullopt},
                                   {0.0f, 0.0f},
                                   {3.0f, 10.0f}}) {
        UiTestWorld w;
        ProbeWindow* window = w.MakeWindow<ProbeWindow>("W");
        window->Appear(delay, duration);
        w.Tick(2);
        EXPECT_TRUE(window->IsVisible());
        window->Disappear(delay, duration, false);
        w.Tick(2);
        EXPECT_FALSE(window->IsVisible());
    }
}

TEST(WindowSequence, ACompletedAppearanceLowersTheBlocker) {
    UiTestWorld w;
    ProbeWindow* window = w.MakeWindow<ProbeWindow>("W");
    engine::GameObject* blocker = engine::ui::CreateUIObject("Blocker", window->transform())->gameObject();
    window->SetBlocker(blocker);
    window->SetActiveBlocker(true);
    EXPECT_TRUE(blocker->activeSelf());
    window->Appear();
    w.Tick();
    // The appearance is half done here; the blocker goes down at completion, in the second tick.
    EXPECT_TRUE(blocker->activeSelf());
    w.Tick();
    EXPECT_FALSE(blocker->activeSelf());

    ProbeWindow* bare = w.MakeWindow<ProbeWindow>("Bare");
    bare->SetActiveBlocker(true);  // no blocker: nothing happens
}

// Deactivation ends the sequence and clears the appearing flag. If the flag stayed set, the next
// Appear would be ignored as a repeat and the window could never come back.
TEST(WindowSequence, AWindowDeactivatedMidSequenceCanAppearAgain) {
    UiTestWorld w;
    ProbeWindow* window = w.MakeWindow<ProbeWindow>("W");
    window->appearFrames = 10;
    window->Appear();
    w.Tick();
    window->SetActive(false);
    EXPECT_FALSE(window->IsAppearing());
    window->Appear();
    // 1 + 10 ticks, the full length: the new appearance starts from the beginning and does not
    // pick up where the old one stopped.
    w.Tick(11);
    EXPECT_TRUE(window->IsVisible());
}

TEST(WindowSequence, AWindowWithoutACanvasGroupIsReportedOnceAndStillRuns) {
    UiTestWorld w;
    // Built by hand because MakeWindow would add a canvas group.
    engine::RectTransform* rt = engine::ui::CreateUIObject("Bare");
    rt->gameObject()->AddComponent<engine::Canvas>();
    auto* window = rt->gameObject()->AddComponent<ProbeWindow>();
    window->Appear();
    w.Tick(2);
    EXPECT_TRUE(window->IsVisible());
    window->Disappear();
    w.Tick(2);
    // Both sequences want the group, yet the error is logged for the first need only.
    EXPECT_EQ(w.log.Count(engine::LogType::Error), 1u);
    EXPECT_TRUE(w.log.Contains(engine::LogType::Error, "Window 'Bare'"));
}

TEST(WindowRegistry, WindowsRegisterAtTheirFirstFrameAndGetFindsTheLastOfAType) {
    UiTestWorld w;
    auto* windows = w.windows();
    ProbeWindow* first = w.MakeWindow<ProbeWindow>("First");
    EXPECT_EQ(windows->Get<ProbeWindow>(), nullptr);  // not before its first frame
    w.Tick();
    EXPECT_EQ(windows->Get<ProbeWindow>(), first);
    OtherWindow* other = w.MakeWindow<OtherWindow>("Other");
    ProbeWindow* second = w.MakeWindow<ProbeWindow>("Second");
    w.Tick();
    // Registered as First, Other, Second. The search takes the newest match, so Second wins over
    // both others, which are ProbeWindows too.
    EXPECT_EQ(windows->Get<ProbeWindow>(), second);
    EXPECT_EQ(windows->Get<OtherWindow>(), other);
    EXPECT_EQ(windows->Get<Pellora::Systems::Windows::LoadingWindow>(), nullptr);

    windows->Add(first);  // already held
    // Three and not four: adding a held window again changes nothing.
    EXPECT_EQ(windows->Windows().size(), 3u);
    w.world.DestroyImmediate(second->gameObject());
    // No frame has passed since the destruction, so a dead window is skipped at once. Next from
    // the end comes Other.
    EXPECT_EQ(windows->Get<ProbeWindow>(), other);  // an OtherWindow is a ProbeWindow
    windows->Remove(other);
    EXPECT_EQ(windows->Get<ProbeWindow>(), first);
}

TEST(WindowRegistry, ShowHideAndIsVisibleActOnTheLiveWindowOnly) {
    UiTestWorld w;
    auto* windows = w.windows();
    windows->Show<ProbeWindow>();  // none live: nothing happens
    windows->Hide<ProbeWindow>();
    EXPECT_FALSE(windows->IsVisible<ProbeWindow>());
    // Null is accepted, so the result of a lookup can be passed on unchecked.
    IWindowExtentions::Show(nullptr);
    IWindowExtentions::Hide(nullptr);

    ProbeWindow* window = w.MakeWindow<ProbeWindow>("W");
    w.Tick();
    windows->Show<ProbeWindow>();
    w.Tick(2);
    EXPECT_TRUE(windows->IsVisible<ProbeWindow>());
    windows->Hide<ProbeWindow>();
    w.Tick(2);
    EXPECT_FALSE(windows->IsVisible<ProbeWindow>());
    EXPECT_TRUE(window->gameObject()->activeSelf());  // Hide never deactivates
    IWindowExtentions::Show(window);
    w.Tick(2);
    EXPECT_TRUE(window->IsVisible());
}

// The list is searched in order and the first template whose window is of the wanted type is used.
// A live window of that type comes before any template.
TEST(WindowRegistry, ForceGetCreatesFromTheFirstMatchingTemplateOnDemand) {
    UiTestWorld w;
    auto other = w.AddWindowTemplate("prefabs/ui/Other.json", "Other", {{{"type", "Pellora.Tests.OtherWindow"}}});
    auto probeA = w.AddWindowTemplate("prefabs/ui/ProbeA.json", "ProbeA", {{{"type", "Pellora.Tests.ProbeWindow"}}});
    auto probeB = w.AddWindowTemplate("prefabs/ui/ProbeB.json", "ProbeB", {{{"type", "Pellora.Tests.ProbeWindow"}}});
    auto* windows = w.windows();
    windows->popupTemplates = {UiTestWorld::TemplateWindow<ProbeWindow>(probeA),
                               UiTestWorld::TemplateWindow<ProbeWindow>(other),
                               UiTestWorld::TemplateWindow<ProbeWindow>(probeB)};

    // ProbeA stands first in the list but is no OtherWindow, so it is passed over.
    OtherWindow* made = windows->ForceGet<OtherWindow>();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject()->name(), "Other");
    EXPECT_EQ(made->gameObject()->scene(), w.world.activeScene());
    EXPECT_EQ(made->transform()->parent(), nullptr);
    // Must come before the Tick. Once registered, the OtherWindow made above would count as a live
    // ProbeWindow and be returned in place of a new ProbeA.
    ProbeWindow* probe = windows->ForceGet<ProbeWindow>();
    EXPECT_EQ(probe->gameObject()->name(), "ProbeA");
    w.Tick();
    EXPECT_EQ(windows->ForceGet<OtherWindow>(), made);  // live now: no new one
    // Create makes a new window from the given template even though a ProbeWindow is live.
    EXPECT_EQ(windows->Create<ProbeWindow>(UiTestWorld::TemplateWindow<ProbeWindow>(probeB))->gameObject()->name(),
              "ProbeB");
    // The template's own window is not a T: the request fails.
    EXPECT_THROW(windows->Create<OtherWindow>(UiTestWorld::TemplateWindow<ProbeWindow>(probeA)), engine::Error);
}

// The list of templates is empty here, so ForceGet logs the error and gives null, which Show then
// takes without harm.
TEST(WindowRegistry, AMissingTemplateIsLoggedAndGivesNothing) {
    UiTestWorld w;
    EXPECT_EQ(w.windows()->ForceGet<ProbeWindow>(), nullptr);
    EXPECT_TRUE(w.log.Contains(engine::LogType::Error,
                               "Popup template can not be found on popupTemplates List. Please add template to list on "
                               "PopupService!"));
    IWindowExtentions::Show(w.windows()->ForceGet<ProbeWindow>());
}

TEST(WindowRegistry, CreatedCameraWindowsRenderThroughTheUICameraAndOverlaysStayAsAuthored) {
    UiTestWorld w;
    auto camera = w.AddWindowTemplate("prefabs/ui/Cam.json", "Cam",
                                      {{{"type", "Pellora.Tests.OtherWindow"},
                                        {"fields", {{"cameraRenderMode", "ScreenSpaceCamera"}}}}});
    auto overlay = w.AddWindowTemplate("prefabs/ui/Overlay.json", "Overlay", {{{"type", "Pellora.Tests.ProbeWindow"}}});
    // Set on the template itself and differs from the 100 that camera windows get, so finding 7 on
    // the created window shows that its distance was left alone.
    UiTestWorld::TemplateWindow<engine::Canvas>(overlay)->planeDistance = 7;
    auto* windows = w.windows();
    windows->popupTemplates = {UiTestWorld::TemplateWindow<ProbeWindow>(camera),
                               UiTestWorld::TemplateWindow<ProbeWindow>(overlay)};
    // An earlier root of the scene: a created window goes after it.
    engine::GameObject* earlier = w.world.CreateGameObject("Earlier");

    OtherWindow* cam = windows->ForceGet<OtherWindow>();
    EXPECT_EQ(cam->Canvas()->renderMode, engine::CanvasRenderMode::ScreenSpaceCamera);
    EXPECT_EQ(cam->Canvas()->worldCamera.get(), w.uiCamera);
    EXPECT_EQ(cam->Canvas()->planeDistance, 100);
    EXPECT_GT(cam->transform()->GetSiblingIndex(), earlier->transform()->GetSiblingIndex());

    ProbeWindow* over = windows->Create<ProbeWindow>(UiTestWorld::TemplateWindow<ProbeWindow>(overlay));
    EXPECT_EQ(over->Canvas()->renderMode, engine::CanvasRenderMode::ScreenSpaceOverlay);
    // A UI camera exists in this world, but an overlay window is not tied to it.
    EXPECT_EQ(over->Canvas()->worldCamera.get(), nullptr);
    EXPECT_EQ(over->Canvas()->planeDistance, 7);
}

namespace {
struct Clicks {
    int count = 0;
    void OnClick() { ++count; }
};
}  // namespace

// Not interactible, a window's controls ignore taps while the window still swallows them;
// interactible again, they answer.
TEST(WindowInteraction, AWindowThatIsNotInteractibleIgnoresTapsOnItsControlsButStillSwallowsThem) {
    UiTestWorld w;
    ProbeWindow* window = w.MakeWindow<ProbeWindow>("W");
    w.world.BeginBuild();
    engine::RectTransform* rt = engine::ui::CreateUIObject("Button", window->RectTransform());
    // Stretches the button over the whole window, so a tap at the centre of the screen lands on
    // it.
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetSizeDelta({0, 0});
    rt->gameObject()->AddComponent<engine::Image>();
    auto* button = rt->gameObject()->AddComponent<engine::Button>();
    w.world.EndBuild({rt->gameObject()});
    Clicks clicks;
    button->onClick.AddListener(&clicks, &Clicks::OnClick);
    window->Appear();
    w.Tick(3);
    // Leaves a frame between press and release, so the two are handled in separate frames.
    auto tap = [&] {
        w.events().InjectPointerDown(0, {540, 960});
        w.Tick();
        w.events().InjectPointerUp(0, {540, 960});
        w.Tick();
    };
    // The clicks are running totals: the first tap makes 1, the second is ignored and leaves 1,
    // the third makes 2.
    struct Step {
        bool interactible;
        int clicks;
    } steps[] = {{true, 1}, {false, 1}, {true, 2}};
    for (const Step& s : steps) {
        window->SetInteractible(s.interactible);
        tap();
        EXPECT_EQ(clicks.count, s.clicks) << "interactible " << s.interactible;
        EXPECT_TRUE(window->CanvasGroup()->blocksRaycasts) << "the window still swallows touches";
    }
}
