/*
 * Drives the settings popup from the button that opens it to its destruction, and checks its three
 * toggles against the vibration, sound and music services. A press or tap makes the popup under
 * the canvas's safe area, and the tests then tick frames, because appearing, closing and
 * destroying take several of them. The on/off state belongs to the services reached through Orvo,
 * so a test reads it from a live world and compares with that instead of a fixed value. Engine
 * Refs are held across a close, since they turn false when the popup is destroyed, while a raw
 * pointer would dangle.
 */
#include <gtest/gtest.h>

#include <functional>

#include "PopUpTestWorld.h"
#include "game/audio/MusicSystem.h"
#include "game/audio/SoundSystem.h"
#include "game/audio/VibrationSystem.h"
#include "game/ui/mainwindows/MainMenuWindow.h"
#include "game/ui/popups/SettingsPanel.h"
#include "game/ui/popups/SettingsPopUp.h"
#include "game/ui/popups/TextPagePopUp.h"

using namespace popup_tests;
using Pellora::Orvo;
using Pellora::Systems::PopUps::SettingsPanel;
using Pellora::Systems::PopUps::SettingsPopUp;
using VibrationSystem = Pellora::Systems::Vibration::VibrationSystem;
using SoundSystem = Pellora::Systems::AudioSystems::SoundSystem::SoundSystem;
using MusicSystem = Pellora::Systems::AudioSystems::MusicSystem::MusicSystem;

namespace {

// The base class is constructed first, so the popup service and the canvas are set up before the
// button is instantiated.
struct SettingsWorld : PopUpTestWorld {
    SettingsPanel* panel = nullptr;
    SettingsWorld() {
        // The settings button as the main menu holds it.
        panel = Instantiate("prefabs/popups/SettingsButton.json")->GetComponent<SettingsPanel>();
    }
    /// Taps the settings button's click path and lets the popup finish appearing.
    SettingsPopUp* Open() {
        // Presses the button component directly, with no screen position involved; the main menu
        // test covers a real tap.
        panel->GetComponent<engine::Button>()->Press();
        // Appearing takes about 20 frames (two sequence frames and 0.3 s at 60 frames a second),
        // so 30 leave some room.
        Tick(30);
        // Null when no settings popup is registered, so callers assert on the result before using
        // it.
        return popUps->Get<SettingsPopUp>();
    }
};

struct Setting {
    const char* name;
    // A pointer to member, so a row can be made before any popup exists; a test applies it to the
    // popup it has opened.
    engine::Ref<engine::Toggle> SettingsPopUp::*toggle;
    // Looks the service up at each call, so it answers for the world that is live then, not for
    // the moment the table was made.
    std::function<bool()> state;
    // Logged ahead of "True" or "False"; it must match the service's message letter for letter.
    const char* logPrefix;
};

// The lambdas capture nothing, so the table may be built before a world, as the toggle test does
// when it makes a new world for each row.
std::vector<Setting> Settings() {
    return {
        {"vibration", &SettingsPopUp::vibrationToggle,
         [] { return Orvo::GetSystem<VibrationSystem>()->IsVibrationEnabled(); },
         "Vibraiton status changed to: "},
        {"sound", &SettingsPopUp::soundToggle,
         [] { return Orvo::GetSystem<SoundSystem>()->IsSoundEnabled(); }, "Music sound status changed to: "},
        {"music", &SettingsPopUp::musicToggle,
         [] { return Orvo::GetSystem<MusicSystem>()->IsMusicEnabled(); }, "Music sound status changed to: "},
    };
}

// Spells a state as the log does: switching vibration off must log a message ending in "changed
// to: False".
const char* Name(bool b) {
    return b ? "True" : "False";
}

}  // namespace

TEST(SettingsPopUp, TheButtonOpensItAndTheContentsGrowFromZeroToOneWithAnOvershootInThreeTenths) {
    SettingsWorld w;
    w.panel->GetComponent<engine::Button>()->Press();
    // Looked up before any tick: the press itself must already have added the popup as the last
    // child of the safe area.
    engine::Transform* made = w.safeArea()->GetChild(w.safeArea()->childCount() - 1);
    ASSERT_NE(made->gameObject()->GetComponent<SettingsPopUp>(), nullptr);
    // The contents start at zero scale, so that they are not seen at full size before the tween
    // begins.
    EXPECT_EQ(made->GetChild(0)->localScale(), engine::Vector3(0, 0, 0));
    SettingsPopUp* popUp = nullptr;
    float largest = 0;
    int frames = 0;
    // Get can still give null in the first frames, so it is asked again until it answers. The
    // visibility check stands before the tick, which makes frames the number of ticks needed; 60
    // is the limit if the popup never shows.
    for (; frames < 60; ++frames) {
        if (!popUp) popUp = w.popUps->Get<SettingsPopUp>();
        if (popUp && popUp->IsVisible()) break;
        w.Tick();
        if (popUp) largest = std::max(largest, popUp->contentsRectTransform()->localScale().x);
    }
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->transform()->parent(), w.safeArea());
    EXPECT_GT(largest, 1.02f);                                        // overshoots, then settles
    // With a duration of 0.3 this expects 2 + 18 = 20 frames and accepts 18 to 22.
    EXPECT_NEAR(frames, 2 + SettingsPopUp::APPEAR_DURATION * 60, 2);  // two sequence frames and the tween
    EXPECT_EQ(popUp->contentsRectTransform()->localScale(), engine::Vector3(1, 1, 1));
    w.ExpectCleanLog();
}

TEST(SettingsPopUp, EachToggleStartsFromItsServiceAndFlipsItExactlyOncePerChange) {
    for (const Setting& s : Settings()) {
        SCOPED_TRACE(s.name);
        SettingsWorld w;
        bool before = s.state();
        SettingsPopUp* popUp = w.Open();
        ASSERT_NE(popUp, nullptr);
        engine::Toggle* toggle = (popUp->*s.toggle).get();
        EXPECT_EQ(toggle->isOn(), before);
        EXPECT_EQ(s.state(), before);  // reading the services flips nothing

        toggle->SetIsOn(!toggle->isOn());
        EXPECT_EQ(s.state(), !before);
        EXPECT_TRUE(w.log.Contains(engine::LogType::Log, std::string(s.logPrefix) + Name(!before)));

        // A toggle that reports the "wrong" value still flips the service once.
        toggle->SetIsOnWithoutNotify(before);
        // Shows that the listener flips the service and ignores the value reported. With before
        // true, the service is now false; the toggle is silently set to true, then changed to
        // false, and that one notification turns the service back to true.
        toggle->SetIsOn(!before);
        EXPECT_EQ(s.state(), before);
    }
}

TEST(SettingsPopUp, TapsOnTheControlsStayInsideAndATapOutsideClosesAndDestroysIt) {
    SettingsWorld w;
    bool vibration = Orvo::GetSystem<VibrationSystem>()->IsVibrationEnabled();
    SettingsPopUp* popUp = w.Open();
    ASSERT_NE(popUp, nullptr);
    // Tells later whether the popup still exists, without touching the raw pointer.
    engine::Ref<SettingsPopUp> ref(popUp);

    w.TapOn(popUp, "Contents/VibrationToggle");
    w.TapOn(popUp, "Contents/Title");  // the panel itself
    w.Tick(5);
    EXPECT_EQ(Orvo::GetSystem<VibrationSystem>()->IsVibrationEnabled(), !vibration);
    // Must hold before popUp is dereferenced below, hence an assertion that ends the test.
    ASSERT_TRUE(ref);
    EXPECT_TRUE(popUp->IsVisible());

    w.Tap({540, 100});  // the dimmed background below the panel
    w.Tick(5);
    EXPECT_FALSE(ref);
    EXPECT_EQ(w.popUps->Get<SettingsPopUp>(), nullptr);

    // A new copy that reads the services as they are now.
    SettingsPopUp* again = w.Open();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->vibrationToggle->isOn(), !vibration);
    w.ExpectCleanLog();
}

TEST(SettingsPopUp, WithoutATemplateTheButtonLogsAndOpensNothing) {
    SettingsWorld w;
    // Removed only after the world is built, so the setup runs as usual and just the lookup on the
    // press fails.
    w.popUps->popupTemplates.clear();
    w.panel->GetComponent<engine::Button>()->Press();
    w.Tick(3);
    EXPECT_TRUE(
        w.log.Contains(engine::LogType::Error, "Popup template can not be found on popupTemplates List."));
    EXPECT_TRUE(w.popUps->popUps().empty());
}

TEST(SettingsPopUp, InTheMainMenuATapOnTheSettingsButtonOpensIt) {
    // The plain popup world, without the loose button of SettingsWorld: here the button comes as a
    // child of the menu.
    PopUpTestWorld w;
    using Pellora::Systems::Windows::MainUIWindows::MainMenuWindow;
    // The main menu with the settings button nested in it.
    auto t = w.content().AddTemplate("tests/MainMenuWithSettings.json",
                                     {{"template", "prefabs/ui/windows/MainMenuWindow.json"},
                                      {"children", {{{"template", "prefabs/popups/SettingsButton.json"}}}}});
    ASSERT_NE(t, nullptr);
    // Replaces the window list with the combined template, so that the menu fetched next has the
    // settings button in it.
    w.windows()->popupTemplates = {
        engine::Ref<Pellora::Systems::Windows::BaseWindow>(t->root()->GetComponent<MainMenuWindow>())};
    MainMenuWindow* menu = w.windows()->ForceGet<MainMenuWindow>();
    menu->Appear();
    w.Tick(3);

    w.TapOn(menu, "SettingsButton");
    w.Tick(30);
    SettingsPopUp* popUp = w.popUps->Get<SettingsPopUp>();
    ASSERT_NE(popUp, nullptr);
    EXPECT_TRUE(popUp->IsVisible());
    w.ExpectCleanLog();
}

// Privacy Policy opens the content's privacy page in a popup of its own over the settings; its
// close button closes it, and the settings stay; the settings' own close button closes them.
TEST(SettingsPopUp, PrivacyPolicyShowsThePageAndEachCloseButtonClosesItsPopUp) {
    using Pellora::Systems::PopUps::TextPagePopUp;
    SettingsWorld w;
    SettingsPopUp* popUp = w.Open();
    ASSERT_NE(popUp, nullptr);
    engine::Ref<SettingsPopUp> settings(popUp);

    w.TapOn(popUp, "Contents/PrivacyPolicyButton");
    w.Tick(5);
    TextPagePopUp* page = w.popUps->Get<TextPagePopUp>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->IsVisible());
    EXPECT_EQ(page->titleText->text, "Privacy Policy");
    EXPECT_EQ(page->bodyText->text, page->page->Body());
    // The comparison above would also pass if both texts were empty; a known phrase rules that
    // out.
    EXPECT_NE(page->bodyText->text.find("on your own device"), std::string::npos);

    engine::Ref<TextPagePopUp> pageRef(page);
    w.TapOn(page, "Contents/CloseButton");
    w.Tick(5);
    EXPECT_FALSE(pageRef);
    // Closing the page must leave the settings popup beneath it alive, and popUp is used again
    // below.
    ASSERT_TRUE(settings);
    EXPECT_TRUE(popUp->IsVisible());

    w.TapOn(popUp, "Contents/CloseButton");
    w.Tick(5);
    EXPECT_FALSE(settings);
}

// Each switch says ON or OFF beside it, as its service stands when the popup opens and after a tap.
TEST(SettingsPopUp, EachToggleSaysOnOrOff) {
    SettingsWorld w;
    // Done before opening, so the popup has to read the changed state rather than assume a
    // default.
    Orvo::GetSystem<MusicSystem>()->ChangeMusicStatus();  // one switch starts off
    SettingsPopUp* popUp = w.Open();
    ASSERT_NE(popUp, nullptr);
    for (const Setting& s : Settings()) {
        SCOPED_TRACE(s.name);
        engine::Toggle* toggle = (popUp->*s.toggle).get();
        auto* state =
            toggle->gameObject()->transform()->Find("State")->gameObject()->GetComponent<engine::Text>();
        EXPECT_EQ(state->text, s.state() ? "ON" : "OFF");
        // Taps the toggle's centre on screen, and the state is read anew afterwards for the
        // expected word.
        w.Tap(w.CentreOf(toggle->gameObject()));
        w.Tick(2);
        EXPECT_EQ(state->text, s.state() ? "ON" : "OFF");
    }
}
