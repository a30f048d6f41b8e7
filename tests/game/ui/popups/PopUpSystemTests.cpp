/*
 * Checks how the popup system creates, finds, shows and hides popups, using two empty popup types
 * and templates built in memory. Creation picks a template by component type and puts the copy
 * under the safe area, but the copy can be found only after its first frame. Hiding runs a
 * disappearance over the following frames and then destroys the object. The tests therefore tick
 * between a request and its check, and hold engine references to see whether an object is gone.
 */
#include <gtest/gtest.h>

#include "PopUpTestWorld.h"
#include "game/ui/mainwindows/MainMenuWindow.h"

using namespace popup_tests;
using Pellora::Systems::PopUps::BasePopUp;
using Pellora::Systems::PopUps::IPopUp;

namespace {

// Adds nothing to the base popup. Two such sibling types are enough to show that lookups by type
// tell popups apart.
struct ProbePopUp : BasePopUp {
    ENGINE_OBJECT(ProbePopUp, BasePopUp, "Pellora.Tests.ProbePopUp")
};
struct OtherPopUp : BasePopUp {
    ENGINE_OBJECT(OtherPopUp, BasePopUp, "Pellora.Tests.OtherPopUp")
};

// The order of the list matters: Probe is at index 0 and Other at index 1, and the
// missing-template test picks its entry by index.
struct ProbeWorld : PopUpTestWorld {
    ProbeWorld() { popUps->popupTemplates = {Add<ProbePopUp>("Probe"), Add<OtherPopUp>("Other")}; }

    /// A popup template: background graphic and button on the root, contents as its first child.
    template <class T>
    engine::Ref<BasePopUp> Add(const std::string& name) {
        // The anchors and the offset of (30, 40) are deliberately not defaults, so the creation
        // test can tell a kept layout from a reset one. The popup component is named through its
        // static type, so the JSON follows the name given in the class.
        nlohmann::json node = {
            {"name", name},
            {"transformType", "engine.RectTransform"},
            {"transform", {{"anchorMin", {0.25, 0.25}}, {"anchorMax", {0.75, 0.75}}, {"anchoredPosition", {30, 40}}}},
            {"components",
             {{{"type", "engine.CanvasGroup"}}, {{"type", "engine.Image"}}, {{"type", "engine.Button"}},
              {{"type", T::StaticType().fullName}}}},
            {"children", {{{"name", "Contents"}, {"transformType", "engine.RectTransform"}}}}};
        auto t = content().AddTemplate("tests/popups/" + name + ".json", node);
        // Points at the component on the template's own root and not at an instance, which is what
        // the system's template list holds.
        return engine::Ref<BasePopUp>(t->root()->GetComponent<T>());
    }
    /// Ticks until no popup of the registry runs a sequence.
    void Settle() { Tick(4); }
};

}  // namespace

// Templates name their components as strings, so the type has to be registered before a popup of
// it can be built from JSON.
ENGINE_REGISTER(ProbePopUp)
ENGINE_REGISTER(OtherPopUp)

TEST(PopUpSystem, CreatesFromTheFirstMatchingTemplateInsideTheSafeAreaAboveEarlierPopUps) {
    ProbeWorld w;
    // Creates the type that is second in the list first, so simply taking the first template would
    // fail.
    auto* first = w.popUps->Create<OtherPopUp>();
    auto* second = w.popUps->Create<ProbePopUp>();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->gameObject()->name(), "Probe");
    EXPECT_EQ(second->transform()->parent(), w.safeArea());
    // The last child is drawn on top, which puts the newer popup above the older one.
    EXPECT_EQ(w.safeArea()->GetChild(w.safeArea()->childCount() - 1), second->transform());
    // The local layout of the template, not its world position.
    EXPECT_EQ(second->RectTransform()->anchoredPosition(), engine::Vector2(30, 40));
    EXPECT_EQ(second->RectTransform()->anchorMin(), engine::Vector2(0.25f, 0.25f));

    // Live from the first frame on: until then Get finds nothing and ForceGet makes another.
    EXPECT_EQ(w.popUps->Get<ProbePopUp>(), nullptr);
    w.Tick();
    EXPECT_EQ(w.popUps->Get<ProbePopUp>(), second);
    EXPECT_EQ(w.popUps->ForceGet<ProbePopUp>(), second);
    // Both popups match the base type, so this shows which one wins: Other was registered first,
    // Probe last, and Probe is returned.
    EXPECT_EQ(w.popUps->Get<BasePopUp>(), second);  // the last registered
    std::vector<IPopUp*> all = w.popUps->popUps();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], static_cast<IPopUp*>(first));
    EXPECT_EQ(all[1], static_cast<IPopUp*>(second));
}

TEST(PopUpSystem, ShowOpensAFreshCopyAndHideClosesAndDestroysIt) {
    ProbeWorld w;
    EXPECT_FALSE(w.popUps->IsVisible<ProbePopUp>());
    w.popUps->Show<ProbePopUp>();
    w.Settle();
    ProbePopUp* shown = w.popUps->Get<ProbePopUp>();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(w.popUps->IsVisible<ProbePopUp>());
    // A raw pointer would not show the destruction, whereas the reference turns false once the
    // object is gone.
    engine::Ref<ProbePopUp> ref(shown);

    w.popUps->Hide<ProbePopUp>();
    w.Settle();
    EXPECT_FALSE(ref);
    EXPECT_EQ(w.popUps->Get<ProbePopUp>(), nullptr);
    EXPECT_FALSE(w.popUps->IsVisible<ProbePopUp>());

    // The earlier copy is destroyed by now, so this Show has to create a new one from the
    // template.
    w.popUps->Show<ProbePopUp>();
    w.Settle();
    ProbePopUp* again = w.popUps->Get<ProbePopUp>();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsVisible());
    w.ExpectCleanLog();
}

TEST(PopUpSystem, HideAllClosesEveryPopUpAndLeavesOtherWindowsAlone) {
    ProbeWorld w;
    using Pellora::Systems::Windows::MainUIWindows::MainMenuWindow;
    // An ordinary window kept visible next to the popups, to show that HideAll goes by popup and
    // not by window.
    auto* menu = w.windows()->ForceGet<MainMenuWindow>();
    menu->Appear();
    w.popUps->Show<ProbePopUp>();
    w.popUps->Show<OtherPopUp>();
    w.Settle();
    engine::Ref<ProbePopUp> probe(w.popUps->Get<ProbePopUp>());
    engine::Ref<OtherPopUp> other(w.popUps->Get<OtherPopUp>());
    // Both have to be alive here, or the checks after HideAll would pass without anything having
    // been closed.
    ASSERT_TRUE(probe && other);
    // One that is switched off completes its disappearance at once and goes the same way.
    other->gameObject()->SetActive(false);

    w.popUps->HideAll();
    w.Settle();
    EXPECT_FALSE(probe);
    EXPECT_FALSE(other);
    EXPECT_TRUE(w.popUps->popUps().empty());
    EXPECT_TRUE(menu->IsVisible());
}

TEST(PopUpSystem, TwoBackgroundTapsInOneFrameStartOneDisappearanceAndOneDestruction) {
    ProbeWorld w;
    w.popUps->Show<ProbePopUp>();
    w.Settle();
    ProbePopUp* popUp = w.popUps->Get<ProbePopUp>();
    ASSERT_NE(popUp, nullptr);
    engine::Ref<ProbePopUp> ref(popUp);

    popUp->backgroundButton()->Press();
    // Arrives while the disappearance from the first tap is already running and must not start
    // another. A second run would try to destroy the popup twice, which the clean log at the end
    // would reveal.
    popUp->backgroundButton()->Press();
    EXPECT_TRUE(popUp->IsDisappearing());
    w.Tick();  // the sequence's first frame
    // Still alive after one frame, so the destruction below is tied to the second frame and not to
    // the tap itself.
    ASSERT_TRUE(ref);
    w.Tick();  // the progress frame: complete, then destroyed at the end of this frame
    EXPECT_FALSE(ref);
    EXPECT_EQ(w.popUps->Get<ProbePopUp>(), nullptr);
    // One more frame gives a leftover second sequence the chance to log an error before the log is
    // checked.
    w.Tick();
    w.ExpectCleanLog();
}

TEST(PopUpSystem, AMissingTemplateIsLoggedAndGivesNothing) {
    ProbeWorld w;
    // Index 1 is the Other template, so the list is not empty but holds no match for Probe.
    w.popUps->popupTemplates = {w.popUps->popupTemplates[1]};  // only OtherPopUp
    EXPECT_EQ(w.popUps->ForceGet<ProbePopUp>(), nullptr);
    w.popUps->Show<ProbePopUp>();
    // One error comes from ForceGet and one from Show, as each looks for the template anew.
    EXPECT_EQ(w.log.Count(engine::LogType::Error), 2u);
    EXPECT_TRUE(w.log.Contains(engine::LogType::Error,
                               "Popup template can not be found on popupTemplates List. Please add template to list "
                               "on PopupService!"));
    // Popups register at their first frame, so without this tick the list would be empty even if
    // one had been created.
    w.Tick();
    EXPECT_TRUE(w.popUps->popUps().empty());
}
