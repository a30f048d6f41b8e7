#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../TurnWatch.h"
#include "LevelEndWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Text.h"

using namespace levelend_tests;

namespace {

// Records, in the late per-frame step, the path position the camera stage is about to use.
struct DollyWatch : engine::Component {
    ENGINE_OBJECT(DollyWatch, engine::Component, "Tests.DollyWatch")
public:
    CameraController* controller = nullptr;
    std::vector<float> positions;
    void LateUpdate() override {
        if (controller->isUsingDolly) positions.push_back(controller->levelEndDolly->pathPosition());
    }
};

struct Case {
    int pieces;
    int panels;      // after the level end
    int growing;     // score of the panel that grows at the win
};

}  // namespace

// The whole finish, event by event: panels, dolly sweep, one ready event, fog off, the braid's
// descent to the matching panel, the win and the growing number.
TEST(LevelEndSequence, FromTheTriggerToTheWin) {
    for (const Case& c : {Case{3, 5, 30}, Case{8, 9, 80}}) {
        SCOPED_TRACE(c.pieces);
        LevelEndWorld lw(c.pieces);
        ASSERT_EQ(lw.platform()->SpawnedObjects().size(), 5u);
        auto* watch = lw.w.world.CreateGameObject("Watch")->AddComponent<DollyWatch>();
        watch->controller = lw.controller();

        lw.ReachEnd(1.0f / 32);
        const auto& panels = lw.platform()->SpawnedObjects();
        ASSERT_EQ(panels.size(), static_cast<size_t>(c.panels));
        engine::Vector3 top = lw.Object("LevelEnd/PanelParent")->transform()->position();
        for (size_t k = 0; k < panels.size(); ++k) {
            EXPECT_EQ(panels[k]->Score(), 10 * static_cast<int>(k + 1));
            EXPECT_EQ(panels[k]->scoreText->text, std::to_string(10 * (k + 1)));
            EXPECT_EQ(panels[k]->transform()->position(), top - engine::Vector3(0, 2.0f * static_cast<float>(k), 0));
            EXPECT_EQ(panels[k]->LevelEndHairStack(), c.pieces) << "panel " << k + 1 << ", added ones too";
        }
        EXPECT_EQ(lw.brain->ActiveVirtualCamera(), lw.controller()->levelEndDollyCamera.get());

        // Alternating later frame times do not change the step set by the first frame.
        for (int i = 0; i < 80 && lw.controller()->isUsingDolly; ++i) lw.w.Tick(1, i % 2 ? 1.0f / 60 : 1.0f / 20);
        ASSERT_EQ(watch->positions.size(), 65u);
        for (size_t i = 0; i < watch->positions.size(); ++i) EXPECT_FLOAT_EQ(watch->positions[i], 0.25f * static_cast<float>(i));
        EXPECT_EQ(lw.readyEvents, 0) << "the level-end camera is still blending in";
        EXPECT_TRUE(lw.brain->IsBlending());
        EXPECT_EQ(lw.brain->ActiveVirtualCamera(), lw.controller()->levelEndVirtualCamera.get());
        EXPECT_TRUE(lw.Object("Fog")->activeSelf());

        lw.w.TickSeconds(0.6f);
        EXPECT_EQ(lw.readyEvents, 1);
        EXPECT_FALSE(lw.Object("Fog")->activeSelf());
        EXPECT_FALSE(lw.Object("LevelEnd/Braid/Model")->activeSelf()) << "hidden until the descent starts";
        lw.w.TickSeconds(0.55f);
        EXPECT_TRUE(lw.Object("LevelEnd/Braid/Model")->activeSelf());
        EXPECT_TRUE(lw.Object("LevelEnd/Braid/Ribbon")->activeSelf());
        EXPECT_TRUE(lw.states->IsGamePlaying());

        lw.w.TickSeconds(1.0f);
        EXPECT_TRUE(lw.states->IsGameWon());
        EXPECT_NEAR(lw.braid()->position().y, -(2 * 0.5f + 2.0f * static_cast<float>(c.pieces + 1)), 1e-4);
        EXPECT_NEAR(lw.Object("LevelEnd/Braid/Model")->transform()->eulerAngles().y, 0, 1e-2) << "two whole turns";
        lw.w.TickSeconds(0.5f);
        EXPECT_EQ(lw.readyEvents, 1) << "sent once per level end";
        for (const auto& panel : panels) {
            float scale = panel->scoreText->transform()->localScale().x;
            EXPECT_FLOAT_EQ(scale, panel->Score() == c.growing ? 1.5f : 1.0f) << "panel " << panel->Score();
        }
        // The won state opens the rate-us flow, whose popup this small world does not author.
        for (const auto& e : lw.w.log.entries)
            if (e.message.find("Popup") == std::string::npos) EXPECT_NE(e.type, engine::LogType::Error) << e.message;
        EXPECT_EQ(lw.w.log.Count(engine::LogType::Exception), 0u);
    }
}

TEST(LevelEndSequence, PanelsAreAddedUntilTheLowestScoresAboveTheLevelScore) {
    struct PanelCase {
        int starting;
        int levelScore;
        size_t panels;
    } cases[] = {{0, 0, 1}, {5, 30, 5}, {5, 49, 5}, {5, 50, 6}, {2, 80, 9}};
    for (const PanelCase& c : cases) {
        LevelEndWorld lw(1, c.starting);
        Pellora::EventManager::Send(Events::ReachedLevelEndEvent::Create(c.levelScore / 10, c.levelScore));
        EXPECT_EQ(lw.platform()->SpawnedObjects().size(), c.panels) << c.starting << " panels, score " << c.levelScore;
    }
}

// A score no tuning in range gives, as a tuning made in code can: the tower stops at its bound,
// and the trigger's score saturates instead of wrapping round to a negative one.
namespace {
int g_reachedScore = 0;
void OnReachedForScore(const Events::ReachedLevelEndEvent& e) { g_reachedScore = e.LevelScore; }
}  // namespace

TEST(LevelEndSequence, AHugeScoreIsSaturatedAndThePanelTowerBounded) {
    LevelEndWorld lw(3, 0);
    lw.settings->scorePerHairStack = std::numeric_limits<int>::max();
    g_reachedScore = 0;
    Pellora::EventManager::RegisterHandler(Pellora::Handler<Events::ReachedLevelEndEvent>(&OnReachedForScore));
    lw.ReachEnd(1.0f / 32);
    Pellora::EventManager::UnregisterHandler(Pellora::Handler<Events::ReachedLevelEndEvent>(&OnReachedForScore));
    EXPECT_EQ(g_reachedScore, std::numeric_limits<int>::max());
    EXPECT_EQ(lw.platform()->SpawnedObjects().size(), LevelEndPlatformController::kMaxPanels);
    EXPECT_TRUE(lw.w.log.Contains(engine::LogType::Warning, "the tower stops at 1000"));
}

TEST(LevelEndSequence, EveryEntryOfThePlayerSendsTheEventAndOthersSendNothing) {
    LevelEndWorld lw(4);
    struct Counter {
        std::vector<int> scores;
        void On(const Events::ReachedLevelEndEvent& e) { scores.push_back(e.LevelScore); }
    } counter;
    Pellora::EventManager::RegisterHandler(Pellora::Handler(&counter, &Counter::On));
    engine::GameObject* stranger = lw.w.world.CreateGameObject("Stranger");
    stranger->AddComponent<engine::BoxCollider>();
    stranger->transform()->SetPosition({0, 0, 30});
    lw.w.Tick();
    EXPECT_TRUE(counter.scores.empty()) << "only the player's collider counts";
    lw.ReachEnd(1.0f / 60);
    lw.Object("Player")->transform()->SetPosition({0, 0, 0});
    lw.w.Tick();
    lw.ReachEnd(1.0f / 60);
    EXPECT_EQ(counter.scores, (std::vector<int>{40, 40}));
    Pellora::EventManager::UnregisterHandler(Pellora::Handler(&counter, &Counter::On));
}

TEST(LevelEndSequence, WithoutTheReadyEventTheLevelIsNeverWon) {
    LevelEndWorld lw(3);
    lw.w.world.DestroyImmediate(lw.brain);  // nothing can tell that the level-end camera settled
    lw.ReachEnd(1.0f / 60);
    lw.w.TickSeconds(8);
    EXPECT_EQ(lw.readyEvents, 0);
    EXPECT_TRUE(lw.states->IsGamePlaying());
    EXPECT_FALSE(lw.Object("LevelEnd/Braid/Model")->activeSelf());
}

// The braid turns through 360 x the rotate factor in all (whole turns included) over its descent,
// which starts with it shown, the delay after the camera is ready.
TEST(LevelEndSequence, TheBraidSpins360TimesTheRotateFactorOverItsDescent) {
    for (float factor : {1.25f, 2.0f}) {
        SCOPED_TRACE(factor);
        LevelEndWorld lw(3);
        lw.settings->levelEndRotateFactor = factor;
        engine::GameObject* model = lw.Object("LevelEnd/Braid/Model");
        gameplay_tests::TurnWatch watch(model->transform());
        lw.ReachEnd(1.0f / 60);
        float readyAt = -1, shownAt = -1;
        for (int f = 1; f <= 600 && !lw.states->IsGameWon(); ++f) {
            lw.w.Tick();
            float now = static_cast<float>(f) / 60;
            watch.Frame(now);
            if (readyAt < 0 && lw.readyEvents > 0) readyAt = now;
            if (shownAt < 0 && model->activeSelf()) shownAt = now;
        }
        ASSERT_TRUE(lw.states->IsGameWon());
        ASSERT_GT(readyAt, 0);
        EXPECT_NEAR(std::abs(watch.turned), 360 * factor, 0.05f);
        EXPECT_NEAR(shownAt, readyAt + lw.settings->levelEndDelay, 1.5f / 60);
        EXPECT_NEAR(watch.started, shownAt, 1.5f / 60) << "it turns from when it shows";
        EXPECT_NEAR(watch.stopped - watch.started, lw.settings->levelEndDownDuration, 2.5f / 60);
    }
}
