#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "CurrencyTestWorld.h"
#include "engine/render/Sprite.h"
#include "engine/tween/TweenManager.h"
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
    flow.MoveFromTo(
        gem, from, target, parent, [&](std::optional<double> amount) { completed.push_back(amount); }, runs);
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
        .MoveFromTo(
            nullptr, engine::Vector3{0, 0, 0}, target, nullptr,
            [&](std::optional<double> amount) { completed.push_back(amount); }, runs);
    EXPECT_EQ(completed, std::vector<std::optional<double>>{5.0});
    EXPECT_TRUE(w.log.Contains(engine::LogType::Error, "no parent"));
}

// The flight without a burst (no random offset), so every icon's path can be read: the icons rest
// at the start, fly to the target's position, reaching scale 1 halfway through the flight, and the
// target, its own tweens killed, punches on arrival and settles at scale 1.
TEST(CurrencyParticleFlow, TheIconsFlyIntoTheTargetWhichPunchesOnArrivalAndSettles) {
    CurrencyTestWorld w;
    engine::RectTransform* target = engine::ui::CreateUIObject("Target", w.canvas->transform());
    engine::RectTransform* parent = engine::ui::CreateUIObject("Parent", w.canvas->transform());
    target->SetAnchoredPosition({300, 700});
    target->SetLocalScale(engine::Vector3{0.8f});  // the punch starts from here and settles at 1
    engine::RectTransform* from = engine::ui::CreateUIObject("From", w.canvas->transform());
    from->SetAnchoredPosition({-200, -400});
    // A tween of the target's own, killed on arrival.
    engine::TweenManager::Current().Rotate(target, {0, 0, 90}, 5.0f, engine::RotateMode::FullTurn);
    int completed = 0;
    CurrencyFlowRuns runs(*parent);
    CurrencyParticleFlow(1.0f, 1.5f, 0, 4, 8.0)
        .MoveFromTo(
            nullptr, from, target, parent, [&](std::optional<double>) { ++completed; }, runs);
    auto icon = [&](int i) { return parent->GetChild(i); };
    ASSERT_EQ(parent->children().size(), 4u);
    const engine::Vector3 start = icon(0)->position(), goal = target->position();
    const float distance = glm::length(goal - start);
    ASSERT_GT(distance, 100);

    struct Check {
        float at;         // seconds from the start
        float travelled;  // share of the way, or -1: between 0 and 1 exclusive
        float scale;      // or -1: between 1 and the start scale exclusive
    } checks[] = {
        {0.05f, 0, 1.5f},
        {0.28f, 0, 1.5f},  // rest, then a burst of reach 0
        {0.45f, -1, -1},   // flying, growing smaller
        {0.70f, -1, 1},    // scale 1 after half the flight (0.35 s)
    };
    float now = 0;
    for (const Check& c : checks) {
        w.TickSeconds(c.at - now);
        now = c.at;
        SCOPED_TRACE(testing::Message() << "at " << c.at << " s");
        for (int i = 0; i < 4; ++i) {
            float travelled = glm::length(icon(i)->position() - start) / distance;
            if (c.travelled < 0) {
                EXPECT_GT(travelled, 0.02f);
                EXPECT_LT(travelled, 0.98f);
            } else {
                EXPECT_NEAR(travelled, c.travelled, 1e-3f);
            }
            float s = icon(i)->localScale().x;
            if (c.scale < 0) {
                EXPECT_GT(s, 1.001f);
                EXPECT_LT(s, 1.499f);
            } else {
                EXPECT_NEAR(s, c.scale, 1e-3f);
            }
        }
    }
    w.TickSeconds(0.98f - now);
    EXPECT_EQ(completed, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_LT(glm::length(icon(i)->position() - goal) / distance, 0.05f) << "icon " << i;

    for (int f = 0; f < 4 && completed == 0; ++f) w.Tick();
    ASSERT_EQ(completed, 1);
    const float turnedAt = target->localEulerAngles().z;
    EXPECT_GT(turnedAt, 1) << "the target's own tween ran until the arrival";
    // Frame by frame the punch is one of 1.25 over 0.3 s, 4 vibrations, elasticity 1 from the same
    // scale, started now; the target's took its first step in the frame of the arrival.
    engine::RectTransform* reference = engine::ui::CreateUIObject("Reference", w.canvas->transform());
    reference->SetLocalScale(engine::Vector3{0.8f});
    engine::TweenManager::Current().PunchScale(reference, engine::Vector3{1.25f}, 0.3f, 4, 1);
    float widest = 0, punched = target->localScale().x;
    for (int f = 0; f < 17; ++f) {
        w.Tick();
        EXPECT_NEAR(punched, reference->localScale().x, 1e-4f) << "step " << f;
        widest = std::max(widest, std::abs(punched - 0.8f));
        punched = target->localScale().x;
    }
    EXPECT_GT(widest, 0.5f) << "the target punches";
    w.TickSeconds(0.3f);
    EXPECT_NEAR(target->localScale().x, 1, 1e-4f) << "and settles at 1";
    EXPECT_FLOAT_EQ(target->localEulerAngles().z, turnedAt) << "its own tween was killed";
    EXPECT_TRUE(parent->children().empty());
}
