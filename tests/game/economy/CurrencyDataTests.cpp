/*
 * Checks how a currency stores its amount, what it reports when the amount changes, and how the
 * currency system finds a currency by key. Amounts go through the save of the test world, so a
 * value can be checked both through the currency and directly under its save key. Changes are
 * reported in one of two ways: an immediate notice with a flag, or a flow handed to a handler that
 * calls back when it is done.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "CurrencyTestWorld.h"
#include "game/economy/currency/CurrencySystem.h"

using namespace economy_tests;
using namespace Pellora::Systems::Currency;
using Pellora::Orvo;

namespace {

// What one listener received, an entry per call in call order. The flow handler has no flag to
// record and fills only the differences.
struct Heard {
    std::vector<double> differences;
    std::vector<bool> flags;
};

}  // namespace

TEST(CurrencyData, ANeverStoredCurrencyReadsZeroUnderItsOwnSaveKey) {
    CurrencyTestWorld w;
    auto coin = CurrencyTestWorld::Currency("coin");
    EXPECT_EQ(coin->SaveKey(), "Orvo.Currency.coin");
    EXPECT_EQ(coin->Currency(), 0);
    coin->SetCurrencyValue(12.5);
    EXPECT_EQ(w.save()->Get("Orvo.Currency.coin", 0.0), 12.5);
}

// Both forms of SetCurrency report the change of the stored amount, so a spend clamped at 0
// never makes a panel show less than 0.
TEST(CurrencyData, SetAndAddReportTheChangeOfTheStoredAmountInBothForms) {
    // The difference is the stored amount minus the one before, not the requested change: 10 with
    // a spend of 30 is stored as 0 and reported as -10.
    struct Case {
        const char* what;
        double before;
        double requested;
        bool add;
        double stored;
        double difference;
    };
    const Case cases[] = {
        {"set below zero is clamped", 10, -5, false, 0, -10},
        {"set above", 10, 25, false, 25, 15},
        {"set the same", 10, 10, false, 10, 0},
        {"add a spend", 10, -3, true, 7, -3},
        {"add a spend past zero", 10, -30, true, 0, -10},
        {"add an income", 0, 50, true, 50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurrencyTestWorld w;
        auto coin = CurrencyTestWorld::Currency("coin");
        Heard visible, flow;
        int flowCompletions = 0;
        coin->OnVisibleCurrencyUpdate.Subscribe(&visible, [&](double d, bool instant) {
            visible.differences.push_back(d);
            visible.flags.push_back(instant);
        });
        // This handler completes the flow at once, so the completion can be counted right after
        // the call without ticking the world.
        coin->OnCurrencyUpdateFlow.Set(&flow, [&](double d, engine::Vector2, FlowCompleted done) {
            flow.differences.push_back(d);
            done(d);
        });

        // Sets the starting amount without notifying anyone; otherwise the listener would hold a
        // second entry and the comparison below would fail.
        coin->SetCurrencyValue(c.before);
        double returned = c.add ? coin->AddCurrency(c.requested, true) : coin->SetCurrency(c.requested, true);
        EXPECT_EQ(returned, c.stored);
        EXPECT_EQ(coin->Currency(), c.stored);
        // A change of 0 is reported as well: setting 10 over 10 gives one entry of 0.
        EXPECT_EQ(visible.differences, std::vector<double>{c.difference});
        EXPECT_EQ(visible.flags, std::vector<bool>{true}) << "the flag is passed on unchanged";

        // Back to the same start, so that the flow form meets the same case and must report the
        // same difference.
        coin->SetCurrencyValue(c.before);
        auto done = [&](std::optional<double>) { ++flowCompletions; };
        returned = c.add ? coin->AddCurrency(c.requested, {1, 2}, done) : coin->SetCurrency(c.requested, {1, 2}, done);
        EXPECT_EQ(returned, c.stored);
        EXPECT_EQ(flow.differences, std::vector<double>{c.difference});
        EXPECT_EQ(flowCompletions, 1);
        EXPECT_EQ(visible.differences.size(), 1u) << "the flow form does not count by itself";
    }
}

TEST(CurrencyData, AFlowWithNoTrackingPanelStoresTheAmountAndNeverCompletes) {
    CurrencyTestWorld w;
    auto coin = CurrencyTestWorld::Currency("coin");
    bool completed = false;
    // The amount is stored and returned at once, independent of the flow. No handler is set here,
    // so nothing calls the completion, even after two seconds of frames.
    EXPECT_EQ(coin->AddCurrency(40, {0, 0}, [&](std::optional<double>) { completed = true; }), 40);
    w.TickSeconds(2);
    EXPECT_FALSE(completed);
    EXPECT_EQ(coin->Currency(), 40);
}

TEST(CurrencyData, AStoredValueOfAnotherKindReadsZeroWithAnErrorAndIsKept) {
    CurrencyTestWorld w;
    auto coin = CurrencyTestWorld::Currency("coin");
    // An int is stored where the currency reads a double. The read yields 0 and logs an error
    // naming the key, but must not overwrite the entry, which still reads 7 as an int.
    w.save()->Set("Orvo.Currency.coin", 7);
    EXPECT_EQ(coin->Currency(), 0);
    EXPECT_TRUE(w.log.Contains(engine::LogType::Error, "Orvo.Currency.coin"));
    EXPECT_EQ(w.save()->Get("Orvo.Currency.coin", 0), 7);
}

TEST(CurrencySystem, FindsACurrencyByItsExactKey) {
    CurrencyTestWorld w;
    auto* service = Orvo::GetSystem<CurrencySystem>();
    auto coin = CurrencyTestWorld::Currency("coin");
    auto gem = CurrencyTestWorld::Currency("gem");
    auto secondCoin = CurrencyTestWorld::Currency("coin");
    // An empty entry and a repeated key are both tolerated with a warning; for the repeated key
    // the first entry in the list wins.
    service->currencyScriptables = {coin, gem, nullptr, secondCoin};
    EXPECT_EQ(service->GetCurrency("gem"), gem.get());
    EXPECT_EQ(service->GetCurrency("coin"), coin.get());
    EXPECT_EQ(service->GetCurrency("Coin"), nullptr);
    EXPECT_EQ(service->GetCurrency("ruby"), nullptr);
    EXPECT_TRUE(w.log.Contains(engine::LogType::Warning, "repeats the key 'coin'"));
    EXPECT_TRUE(w.log.Contains(engine::LogType::Warning, "currencyScriptables[2] is empty"));

    // The key was looked up without success just above, so a miss must not be remembered once the
    // list has grown.
    auto ruby = CurrencyTestWorld::Currency("ruby");
    service->currencyScriptables.push_back(ruby);
    EXPECT_EQ(service->GetCurrency("ruby"), ruby.get()) << "a currency added later is found";

    // An entry replaced in place: the list keeps its size and its buffer.
    auto pearl = CurrencyTestWorld::Currency("pearl");
    service->currencyScriptables[1] = pearl;
    // With its list entry replaced, the test gives up its own hold on the old currency too, so a
    // lookup that still relied on the earlier list contents could return a stale pointer.
    gem.reset();
    EXPECT_EQ(service->GetCurrency("pearl"), pearl.get());
    EXPECT_EQ(service->GetCurrency("gem"), nullptr) << "the replaced currency is gone";
}
