#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "CurrencyTestWorld.h"
#include "engine/render/Sprite.h"
#include "game/economy/currency/CurrencyParticleFlow.h"

using namespace economy_tests;
using Pellora::Systems::Currency::CurrencyFlowRuns;
using Pellora::Systems::Currency::CurrencyParticleFlow;

TEST(CurrencyParticleFlow, AFlowFromARectangleDrawsItOnTopAndCompletesWithItsAmountAfterItsTime) {
    CurrencyTestWorld w;
    engine::RectTransform* from = engine::ui::CreateUIObject("Reward", w.canvas->transform());
    engine::RectTransform* target = engine::ui::CreateUIObject("Target", w.canvas->transform());
    engine::RectTransform* parent = engine::ui::CreateUIObject("Parent", w.canvas->transform());
    std::vector<std::optional<double>> completed;
    CurrencyParticleFlow flow(1.0f, 1.2f, 0.05f, 3, 25.0);
    CurrencyFlowRuns runs(*parent);
    auto gem = std::make_shared<engine::Sprite>("gem", 1, 1, std::vector<uint8_t>{0, 200, 255, 255});
    flow.MoveFromTo(gem, from, target, parent,
                    [&](std::optional<double> amount) { completed.push_back(amount); }, runs);
    EXPECT_EQ(w.canvas->transform()->GetChild(static_cast<int>(w.canvas->transform()->children().size()) - 1), from);
    ASSERT_EQ(parent->children().size(), 3u);
    EXPECT_FLOAT_EQ(parent->GetChild(0)->localScale().x, 1.2f);
    EXPECT_NEAR(parent->GetChild(0)->position().x, from->position().x, 0.01);
    EXPECT_EQ(parent->GetChild(0)->gameObject()->GetComponent<engine::Image>()->sprite, gem);

    w.TickSeconds(0.95f);
    EXPECT_TRUE(completed.empty());
    w.TickSeconds(0.1f);
    EXPECT_EQ(completed, std::vector<std::optional<double>>{25.0});
    w.Tick();
    EXPECT_TRUE(parent->children().empty());
}

TEST(CurrencyParticleFlow, WithoutAParentTheAmountArrivesAtOnceWithAnError) {
    CurrencyTestWorld w;
    engine::RectTransform* target = engine::ui::CreateUIObject("Target", w.canvas->transform());
    std::vector<std::optional<double>> completed;
    CurrencyFlowRuns runs(*target);
    CurrencyParticleFlow(0.7f, 1.2f, 0.05f, 10, 5.0)
        .MoveFromTo(nullptr, engine::Vector3{0, 0, 0}, target, nullptr,
                    [&](std::optional<double> amount) { completed.push_back(amount); }, runs);
    EXPECT_EQ(completed, std::vector<std::optional<double>>{5.0});
    EXPECT_TRUE(w.log.Contains(engine::LogType::Error, "no parent"));
}
