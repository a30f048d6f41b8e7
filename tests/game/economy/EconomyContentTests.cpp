// The authored currency content loads and works together.
#include <gtest/gtest.h>

#include "CurrencyTestWorld.h"
#include "engine/content/Content.h"
#include "engine/content/Template.h"
#include "game/economy/currency/CurrencySystem.h"

using namespace economy_tests;
using namespace Pellora::Systems::Currency;

// The service is instantiated before the panel, and the amount is stored in between, so the panel
// finds 1234 on enabling and shows 1.23k.
TEST(EconomyContent, TheCoinPanelShowsTheStoredCoinsAndCountsAnEarnedFlow) {
    CurrencyTestWorld w;
    engine::Content& content = engine::Content::Of(w.world);
    // The template paths below are relative to this root, so it has to be set first.
    content.SetRoot(PELLORA_SOURCE_CONTENT_DIR);
    auto service = content.LoadTemplate("prefabs/economy/CurrencySystem.json");
    ASSERT_NE(service, nullptr);
    service->Instantiate();
    CurrencyData* coin = Pellora::Orvo::GetSystem<CurrencySystem>()->GetCurrency("coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->SaveKey(), "Orvo.Currency.coin");
    EXPECT_NE(coin->Sound(), nullptr);
    ASSERT_NE(coin->IconSprite(), nullptr);
    EXPECT_EQ(coin->IconSprite()->width(), 64);
    coin->SetCurrencyValue(1234);

    auto panelTemplate = content.LoadTemplate("prefabs/economy/CoinPanel.json");
    ASSERT_NE(panelTemplate, nullptr);
    auto* panel = panelTemplate->Instantiate<CurrencyPanelHandler>(w.canvas->transform());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->currencyData.get(), coin) << "the panel and the service share the one asset";
    EXPECT_EQ(CurrencyTestWorld::Label(panel), "1.23k");
    EXPECT_EQ(panel->sound, coin->Sound());
    EXPECT_EQ(panel->currencyImage->sprite, coin->IconSprite());

    // The empty braces pass no completion; the flow has to run and start the count without one.
    coin->AddCurrency(1000, {0, 0}, {});
    // 0.75 s covers the 0.7 s flow and 1.05 s the one-second count after it. 1234 + 1000 = 2234 is
    // then written as 2.23k.
    w.TickSeconds(0.75f + 1.05f);
    EXPECT_EQ(CurrencyTestWorld::Label(panel), "2.23k");
    EXPECT_FALSE(w.log.Contains(engine::LogType::Error, "CurrencyPanelHandler"));
}
