/*
 * Drives currency panels through simulated time and checks the label, the flying icons, the sound
 * and the callbacks that follow a change of amount. The tests build a CurrencyTestWorld, create
 * currency data, put one or more panels on its canvas and then advance the clock with Tick or
 * TickSeconds. A change reaches a panel through the currency data, through a direct call to the
 * panel or through an event, and it is then written at once, counted up over a second, or shown
 * after a flow of icons has arrived. Stored amounts and settings go in before a panel is enabled
 * where the test is about what enabling reads.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../audio/AudioTestWorld.h"
#include "CurrencyTestWorld.h"
#include "engine/audio/AudioModule.h"
#include "game/framework/EventManager.h"
#include "game/framework/events/CurrencyEvents.h"

using namespace economy_tests;
using namespace Pellora::Systems::Currency;
using Pellora::EventManager;

namespace {

// Whole numbers without grouping, so a count in progress reads as a number.
std::shared_ptr<CurrencyData> PlainCurrency(const std::string& key) {
    // With abbreviation and grouping off, 1234 is written as "1234" and not "1.23k" or "1,234",
    // which lets Shown turn any label on the way back into a number.
    auto data = CurrencyTestWorld::Currency(key);
    data->willAbbrivate = false;
    data->willFormat = false;
    return data;
}

// std::stod reads the leading number and ignores the rest, so "1,234" would give 1 and "1.23k"
// would give 1.23. Use it on labels of a PlainCurrency; it throws if the label doesn't start with
// a number.
double Shown(CurrencyPanelHandler* panel) { return std::stod(CurrencyTestWorld::Label(panel)); }

// The count includes the label and image that the fixture puts under the panel, so tests compare
// it with an earlier count and not with a fixed number.
size_t Children(CurrencyPanelHandler* panel) { return panel->transform()->children().size(); }

}  // namespace

// One panel serves all rows. It holds the same data object that the loop changes, so each update
// has to read the flags and the special format afresh, not keep those from enabling.
TEST(CurrencyPanel, WritesTheAmountInTheCurrencysFormat) {
    struct Case {
        bool abbreviate, format;
        const char* special;
        double amount;
        const char* text;
    };
    const Case cases[] = {
        {true, true, "", 1234, "1.23k"},
        {true, true, "{0} coins", 1234, "1.23k coins"},
        {true, true, "", 999, "999"},
        {false, false, "", 0, "0"},  // "#" writes nothing for 0
        {false, false, "", 0.4, "0"},
        {false, false, "", 1234.6, "1235"},
        {false, true, "", 1234567, "1,234,567"},
        {false, true, "", 0, "0"},
        {false, true, "x{0}x{0}", 12, "x12x12"},
        {false, true, "   ", 12, "12"},  // a blank format is no format
    };
    CurrencyTestWorld w;
    auto data = CurrencyTestWorld::Currency("coin");
    CurrencyPanelHandler* panel = w.Panel(data);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        data->willAbbrivate = c.abbreviate;
        data->willFormat = c.format;
        data->specialFormat = c.special;
        // The direct call writes without a count: the label is compared with no frame in between.
        panel->OnCurrencyUpdate(c.amount);
        EXPECT_EQ(CurrencyTestWorld::Label(panel), c.text);
    }
}

TEST(CurrencyPanel, ShowsTheStoredAmountWhenEnabledAndCountsAChangeOverOneSecond) {
    CurrencyTestWorld w;
    auto coin = PlainCurrency("coin");
    // Stored before the panel exists, so 100 is what enabling reads and no count starts from it.
    coin->SetCurrencyValue(100);
    CurrencyPanelHandler* panel = w.Panel(coin);
    EXPECT_EQ(CurrencyTestWorld::Label(panel), "100");
    EXPECT_EQ(panel->currencyImage->sprite, coin->IconSprite());

    coin->AddCurrency(100, false);
    EXPECT_TRUE(panel->IsCounting());
    // Halfway from 100 to 200 the label has to be well inside the range. The wide bounds of 120
    // and 180 leave room for easing instead of fixing one value.
    w.TickSeconds(0.5f);
    EXPECT_GT(Shown(panel), 120);
    EXPECT_LT(Shown(panel), 180);
    // 0.5 s and 0.55 s add up to 1.05 s, just past the one-second count.
    w.TickSeconds(0.55f);
    EXPECT_FALSE(panel->IsCounting());
    EXPECT_EQ(CurrencyTestWorld::Label(panel), "200");
    // When a count ends, its amount has moved from AnimatingCurrency into ShownCurrency: 100 + 100
    // = 200 booked, 0 left to animate.
    EXPECT_EQ(panel->ShownCurrency(), 200);
    EXPECT_EQ(panel->AnimatingCurrency(), 0);
}

TEST(CurrencyPanel, ASecondChangeDuringACountBooksTheFirstAndCountsOnFromThere) {
    CurrencyTestWorld w;
    auto coin = PlainCurrency("coin");
    coin->SetCurrencyValue(100);
    CurrencyPanelHandler* panel = w.Panel(coin);
    coin->AddCurrency(100, false);
    w.TickSeconds(0.3f);
    coin->AddCurrency(50, false);
    // The first 100 is booked though only 0.3 s of its count has run: 100 + 100 = 200 is the new
    // base and the 50 is what still counts.
    EXPECT_EQ(panel->ShownCurrency(), 200);
    EXPECT_EQ(panel->AnimatingCurrency(), 50);
    // The second count has its own full second. At 0.5 s into it the label lies between 200 and
    // 250, and the further 0.6 s brings it to 1.1 s, past the end.
    w.TickSeconds(0.5f);
    EXPECT_GT(Shown(panel), 200);
    EXPECT_LT(Shown(panel), 250);
    w.TickSeconds(0.6f);
    EXPECT_EQ(CurrencyTestWorld::Label(panel), "250");
}

TEST(CurrencyPanel, AChangeIsWrittenAtOnceWhenInstantOrWhenThePanelIsInactive) {
    struct Case {
        bool active, instant, counts;
    };
    for (Case c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
        SCOPED_TRACE(testing::Message() << "active " << c.active << ", instant " << c.instant);
        CurrencyTestWorld w;
        auto coin = PlainCurrency("coin");
        CurrencyPanelHandler* panel = w.Panel(coin, c.active);
        // Called on the panel itself because a disabled panel isn't subscribed to its currency, so
        // a change made through the coin would not reach the inactive case. The first argument is
        // a change, not a total: 0 + 30 gives 30.
        panel->OnVisibleCurrencyUpdate(30, c.instant);
        EXPECT_EQ(panel->IsCounting(), c.counts);
        if (!c.counts) {
            EXPECT_EQ(CurrencyTestWorld::Label(panel), "30");
            EXPECT_EQ(panel->ShownCurrency(), 30);
        }
    }
}

TEST(CurrencyPanel, DisablingDuringACountBooksItAndTheNextEnableShowsTheStoredAmount) {
    CurrencyTestWorld w;
    auto coin = PlainCurrency("coin");
    coin->SetCurrencyValue(100);
    CurrencyPanelHandler* panel = w.Panel(coin);
    coin->AddCurrency(100, false);
    w.TickSeconds(0.3f);
    // Deactivating stops the count 0.3 s in and books the whole change, so the panel stands at 200
    // and not at the number last drawn.
    panel->gameObject()->SetActive(false);
    EXPECT_FALSE(panel->IsCounting());
    EXPECT_EQ(panel->ShownCurrency(), 200);
    coin->AddCurrency(-20, false);  // not subscribed while disabled
    EXPECT_EQ(panel->ShownCurrency(), 200);
    // The coin went from 200 to 180 while the panel was off. Enabling reads the stored amount
    // again, which corrects the stale 200 without replaying the missed change.
    panel->gameObject()->SetActive(true);
    EXPECT_EQ(CurrencyTestWorld::Label(panel), "180");
    EXPECT_EQ(panel->ShownCurrency(), 180);
}

TEST(CurrencyPanel, AnEarnedFlowFliesTenIconsCompletesAfterPointSevenSecondsThenCounts) {
    CurrencyTestWorld w;
    auto coin = PlainCurrency("coin");
    coin->SetCurrencyValue(10);
    CurrencyPanelHandler* panel = w.Panel(coin);
    size_t before = Children(panel);
    std::vector<std::optional<double>> completed;
    std::vector<std::string> order;
    // This overload takes a start position and a completion. The callback notes whether the panel
    // is counting at that very moment, which shows the order of completion and count.
    coin->AddCurrency(50, {0, 0}, [&](std::optional<double> amount) {
        completed.push_back(amount);
        order.push_back(panel->IsCounting() ? "counting" : "not yet counting");
    });
    // The currency holds 10 + 50 = 60 as soon as the flow starts, while the label stays at 10
    // until the icons arrive. Code that needs the true amount must ask the currency, not the
    // panel.
    EXPECT_EQ(coin->Currency(), 60);
    EXPECT_EQ(Children(panel), before + 10) << "the icons appear at once";
    EXPECT_EQ(CurrencyTestWorld::Label(panel), "10");

    // 0.65 s stops just short of the 0.7 s flow, and the six single frames after it carry the
    // clock across.
    w.TickSeconds(0.65f);
    EXPECT_TRUE(completed.empty());
    w.Tick(6);
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0], std::optional<double>(50));
    EXPECT_EQ(order, std::vector<std::string>{"not yet counting"}) << "the caller's completion runs first";
    EXPECT_TRUE(panel->IsCounting());
    // Destroyed objects leave at the end of a frame, so the child count is read one frame after
    // the completion.
    w.Tick();
    EXPECT_EQ(Children(panel), before) << "the icons are gone";

    // The count began at the arrival and not at AddCurrency, so its second is measured from there.
    w.TickSeconds(1.05f);
    EXPECT_EQ(CurrencyTestWorld::Label(panel), "60");
    EXPECT_FLOAT_EQ(panel->currencyImage->transform()->localScale().x, 1) << "the punch settles";
}

// The flow belongs to the most recently enabled tracking panel; a panel that leaves clears it
// only when it still is its own.
TEST(CurrencyPanel, APanelLeavingClearsTheFlowOnlyWhenItIsItsOwn) {
    struct Case {
        const char* what;
        bool disableFirst, disableSecond;
        bool flows;
    };
    const Case cases[] = {
        {"the earlier panel leaves: the later one keeps the flow", true, false, true},
        {"the owner leaves: no flow", false, true, false},
        {"both leave", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurrencyTestWorld w;
        auto coin = PlainCurrency("coin");
        CurrencyPanelHandler* first = w.Panel(coin);
        // Enabled last, so this panel takes the coin's single flow slot over from the first.
        CurrencyPanelHandler* second = w.Panel(coin);
        if (c.disableFirst) first->gameObject()->SetActive(false);
        if (c.disableSecond) second->gameObject()->SetActive(false);
        EXPECT_EQ(static_cast<bool>(coin->OnCurrencyUpdateFlow), c.flows);
        int completions = 0;
        // 0.8 s is enough for a 0.7 s flow. With the slot empty the completion isn't called at
        // all, so a caller can't rely on it when no panel tracks the currency.
        coin->AddCurrency(5, {0, 0}, [&](std::optional<double>) { ++completions; });
        w.TickSeconds(0.8f);
        EXPECT_EQ(completions, c.flows ? 1 : 0);
    }
}

TEST(CurrencyPanel, APanelOfACurrencyThatDoesNotTrackTheFlowLeavesItAlone) {
    CurrencyTestWorld w;
    auto coin = PlainCurrency("coin");
    // Has to be cleared before Panel, which enables the panel at once; that is when the flow slot
    // would be taken.
    coin->willTrackFlow = false;
    w.Panel(coin);
    EXPECT_FALSE(coin->OnCurrencyUpdateFlow);
}

TEST(CurrencyPanel, EachEnabledPanelAnswersPriceChecksAndSpendsForItsOwnCurrency) {
    CurrencyTestWorld w;
    auto coin = PlainCurrency("coin");
    auto gem = PlainCurrency("gem");
    coin->SetCurrencyValue(100);
    gem->SetCurrencyValue(5);
    CurrencyPanelHandler* coinPanel = w.Panel(coin);
    CurrencyPanelHandler* gemPanel = w.Panel(gem);

    int enough = 0, notEnough = 0;
    // Both counters restart at each question, so they hold the answers to one event. They are read
    // straight after Send, which means the panels answer before it returns.
    auto ask = [&](float price) {
        enough = notEnough = 0;
        EventManager::Send(Events::IsCurrencyEnoughEvent::Create(price, [&] { ++enough; }, [&] { ++notEnough; }));
    };
    // Coin has 100 and gem 5. A price of 50 gets one yes and one no; a price of 5 gets two yeses,
    // since gem holds exactly 5.
    ask(50);
    EXPECT_EQ(enough, 1);
    EXPECT_EQ(notEnough, 1);
    ask(5);
    EXPECT_EQ(enough, 2) << "an amount equal to the price is enough";
    EventManager::Send(Events::IsCurrencyEnoughEvent::Create(500, nullptr, nullptr));  // no callbacks: nothing

    // One event spends from both currencies, as each panel takes the amount from its own: coin 100
    // - 10 = 90, gem 5 - 10 stops at 0.
    EventManager::Send(Events::CurrencySpentEvent::Create(10));
    EXPECT_EQ(coin->Currency(), 90);
    EXPECT_EQ(gem->Currency(), 0);
    EXPECT_TRUE(coinPanel->IsCounting());
    w.TickSeconds(1.1f);
    EXPECT_EQ(CurrencyTestWorld::Label(coinPanel), "90");
    EXPECT_EQ(CurrencyTestWorld::Label(gemPanel), "0") << "the clamped spend shows what is stored";

    coinPanel->gameObject()->SetActive(false);
    gemPanel->gameObject()->SetActive(false);
    // No answer of either kind means that the disabled panels didn't hear the question, which
    // differs from answering that there isn't enough.
    ask(1);
    EXPECT_EQ(enough + notEnough, 0);
    EventManager::Send(Events::CurrencySpentEvent::Create(10));
    EXPECT_EQ(coin->Currency(), 90);
}

// A panel's flows run on its own routines: stopping the shared routines (as leaving the ready
// state does) leaves them be, and a panel that leaves completes those under way at once, so no
// icon stays on screen and every completion runs, once.
TEST(CurrencyPanel, EveryFlowCompletesWhateverStopsTheSharedRoutinesOrThePanel) {
    // The interruptions are plain function pointers, so their lambdas can't capture and get the
    // world and the panel as arguments.
    struct Case {
        const char* what;
        void (*interrupt)(CurrencyTestWorld&, CurrencyPanelHandler*);
        float completesAfter;  // seconds from the interruption, 0: at once
    };
    const Case cases[] = {
        {"the shared routines stop",
         [](CurrencyTestWorld& w, CurrencyPanelHandler*) { w.world.sharedRoutines().StopAll(); }, 0.45f},
        {"the panel is deactivated",
         [](CurrencyTestWorld&, CurrencyPanelHandler* p) { p->gameObject()->SetActive(false); }, 0},
        {"the panel is destroyed",
         [](CurrencyTestWorld& w, CurrencyPanelHandler* p) {
             w.world.Destroy(p->gameObject());
             w.Tick();  // at the end of the frame
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurrencyTestWorld w;
        auto coin = PlainCurrency("coin");
        CurrencyPanelHandler* tracking = w.Panel(coin);
        // Tells later whether the panel's object still exists. In the destroyed case the raw panel
        // pointer must not be used after the interruption.
        engine::Ref<engine::Transform> trackingObject(tracking->transform());
        CurrencyPanelHandler* other = w.Panel(coin, true);
        coin->willTrackFlow = false;  // the other one only shows the amount
        std::vector<std::optional<double>> completed;
        // The other panel took the flow slot when it was enabled. This hands it back to the first
        // one, with that panel as owner, so the icons fly on the panel that gets interrupted.
        coin->OnCurrencyUpdateFlow.Set(tracking,
                                       [tracking](double d, engine::Vector2 from, FlowCompleted done) {
                                           tracking->OnCurrencyUpdateFlow(d, from, std::move(done));
                                       });
        coin->AddCurrency(40, {0, 0}, [&](std::optional<double> amount) { completed.push_back(amount); });
        ASSERT_EQ(tracking->FlowsUnderWay(), 1u);
        size_t icons = Children(tracking);
        w.TickSeconds(0.25f);
        c.interrupt(w, tracking);
        // The clock stood at 0.25 s. Another 0.45 - 0.1 = 0.35 s makes 0.6 s, before the arrival,
        // and 0.15 s more makes 0.75 s, past 0.7 s. The other two cases skip this wait and must
        // have completed already.
        if (c.completesAfter > 0) {
            w.TickSeconds(c.completesAfter - 0.1f);
            EXPECT_TRUE(completed.empty());
            w.TickSeconds(0.15f);
        }
        EXPECT_EQ(completed, std::vector<std::optional<double>>{40.0});
        w.Tick();
        if (trackingObject) {
            EXPECT_EQ(Children(tracking), icons - 10) << "icons left on screen";
            EXPECT_EQ(tracking->FlowsUnderWay(), 0u);
        }
        // Long enough for the other panel's one-second count to end, and for a second completion
        // to show itself if one were still pending.
        w.TickSeconds(1.1f);
        EXPECT_EQ(CurrencyTestWorld::Label(other), "40")
            << "the arrival reached the panels still showing the coin";
        EXPECT_EQ(completed.size(), 1u) << "completed once";
    }
}

// Every visible change plays the panel's sound once through the sound service; a currency with a
// sound of its own puts it in the panel's place when the panel is enabled.
TEST(CurrencyPanel, EveryVisibleChangePlaysThePanelsSoundOrTheCurrencysOwn) {
    using audio_tests::MakeSound;
    using audio_tests::SoundType;
    struct Case {
        const char* what;
        bool currencyHasSound;
        void (*change)(CurrencyData&);
    } cases[] = {
        {"a counted change", false, [](CurrencyData& c) { c.AddCurrency(5, false); }},
        {"an instant change", false, [](CurrencyData& c) { c.AddCurrency(5, true); }},
        {"a spend", false, [](CurrencyData&) { EventManager::Send(Events::CurrencySpentEvent::Create(2)); }},
        {"a counted change, the currency's own sound", true,
         [](CurrencyData& c) { c.AddCurrency(5, false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurrencyTestWorld w;
        auto device = std::make_unique<audio_tests::RecordingDevice>();
        // Kept before the move, because the audio module owns the device afterwards and the test
        // still has to read what it played.
        audio_tests::RecordingDevice* played = device.get();
        engine::AudioModule::Of(w.world).SetDevice(std::move(device));
        w.world.BeginBuild();
        engine::GameObject* go = w.world.CreateGameObject("SoundSystem");
        go->AddComponent<audio_tests::SoundSystem>();
        w.world.EndBuild({go});

        auto coin = PlainCurrency("coin");
        coin->SetCurrencyValue(10);
        auto own = MakeSound(SoundType::CurrencyUpdate, "coin");
        if (c.currencyHasSound) coin->sound = own;
        auto panelSound = MakeSound(SoundType::CurrencyUpdate, "panel");
        // Built inactive so that the panel's sound is in place before enabling, the moment when a
        // currency's own sound replaces it.
        CurrencyPanelHandler* panel = w.Panel(coin, false);
        panel->sound = panelSound;
        panel->gameObject()->SetActive(true);
        EXPECT_TRUE(played->started.empty()) << "enabling is silent";

        c.change(*coin);
        ASSERT_EQ(played->started.size(), 1u);
        // The two sounds have separate clips, so comparing pointers tells which of them was
        // played.
        EXPECT_EQ(played->started[0].clip, (c.currencyHasSound ? own : panelSound)->clip.get());
    }
}
