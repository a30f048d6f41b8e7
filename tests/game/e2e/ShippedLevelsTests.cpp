#include <gtest/gtest.h>

#include <sstream>

#include "GameRun.h"
#include "game/autoplay/PointerRecording.h"
#include "game/autoplay/SteeringBot.h"
#include "game/flow/levels/AllLevels.h"
#include "game/flow/levels/LevelData.h"
#include "game/gameplay/TagManager.h"
#include "game/gameplay/hair/CollectibleHair.h"
#include "game/gameplay/hair/HairManager.h"
#include "game/gameplay/levelend/LevelEndCollider.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/gameplay/presentation/CollectibleParticleSpawner.h"
#include "game/tools/ContentValidator.h"
#include "game/ui/mainwindows/GameWonWindow.h"

using namespace e2e_tests;
using Pellora::Autoplay::PointerRecorder;
using Pellora::Autoplay::SteeringBot;
using Pellora::Systems::Windows::MainUIWindows::GameWonWindow;

namespace {

// The shipped main scene from the build list, its first level played by the steering bot.
struct ShippedLevels : ::testing::Test {
    GameRun run;
    PointerRecorder recorder{run.w.world};
    SteeringBot bot{run.w.world, recorder};

    /// Bot-driven frames until the condition holds; false after `maxFrames`.
    bool PlayUntil(const std::function<bool()>& condition, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition()) return true;
            bot.Step();
            run.Tick();
        }
        return condition();
    }
    int HairPieces() {
        auto* hair = run.w.world.FindObjectOfType<Pellora::GamePlay::HairManager>();
        if (!hair) return -1;
        int n = 0;
        for (const auto& piece : hair->HairStack()) n += piece ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST_F(ShippedLevels, TheBotWinsTheFirstLevelAndNextEntersTheSecond) {
    ASSERT_TRUE(run.TickUntil([&] { return run.events.Count("LevelLoadedEvent") > 0; }));
    EXPECT_EQ(run.levels()->CurrentLevelNumber(), 1);
    const std::string first = run.currentLevelId();
    ASSERT_NE(run.w.world.FindObjectOfType<Pellora::GamePlay::PlayerController>(), nullptr);
    EXPECT_EQ(HairPieces(), 1);
    // The bot's touch goes in once input is open and the cover, which swallows touches, is gone.
    ASSERT_TRUE(run.TickUntil([&] { return run.input()->IsEnabled() && run.coverGone(); }));
    const uint32_t start = run.frame();

    // Collecting must outweigh what the razors and shavers take: the bot reaches the finish with
    // more hair than it started with, and the level is won well inside a minute of play.
    int mostPieces = 0;
    ASSERT_TRUE(PlayUntil([&] {
        mostPieces = std::max(mostPieces, HairPieces());
        return run.events.Count("GameWonEvent") > 0 || run.events.Count("GameFailedEvent") > 0;
    }, 60 * 60)) << "neither won nor failed; pieces " << HairPieces() << "\n" << run.Problems();
    EXPECT_EQ(run.events.Count("GameFailedEvent"), 0u);
    ASSERT_EQ(run.events.Count("GameWonEvent"), 1u);
    std::printf("level %s won by the bot in %u frames with at most %d pieces\n", first.c_str(), run.frame() - start, mostPieces);
    EXPECT_TRUE(run.states()->IsGameWon());
    EXPECT_GT(mostPieces, 10);
    EXPECT_EQ(run.levels()->HighestLevelNumber(), 2);
    EXPECT_EQ(run.Problems(), "");

    ASSERT_TRUE(PlayUntil([&] {
        auto* won = run.windows()->Get<GameWonWindow>();
        return won && won->IsVisible();
    }, 600));
    run.events.Clear();
    run.windows()->Get<GameWonWindow>()->_NextButton();
    ASSERT_TRUE(PlayUntil([&] { return run.events.Count("LevelLoadedEvent") > 0; }, 120));
    EXPECT_EQ(run.levels()->CurrentLevelNumber(), 2);
    EXPECT_NE(run.currentLevelId(), first);
    EXPECT_EQ(HairPieces(), 1);

    // Entered: the bot's first touch of the new level, once the cover is gone, starts the run.
    ASSERT_TRUE(run.TickUntil([&] { return run.input()->IsEnabled() && run.coverGone(); }));
    ASSERT_TRUE(PlayUntil([&] { return run.states()->IsGamePlaying(); }, 300));
    EXPECT_EQ(run.events.Count("FirstInputEvent"), 1u);
    auto* player = run.w.world.FindObjectOfType<Pellora::GamePlay::PlayerController>();
    ASSERT_NE(player, nullptr);
    float z = player->transform()->position().z;
    PlayUntil([] { return false; }, 120);
    EXPECT_TRUE(run.states()->IsGamePlaying());
    EXPECT_GT(player->transform()->position().z, z + 5);  // two seconds of running
    EXPECT_EQ(run.Problems(), "");
}

// Every entry of the list, loaded by the level service as Next or Retry loads it: its controller,
// the tagged objects gameplay looks up, one piece of hair to start with. Along the loop the
// levels grow longer, hold more hair and narrow the track.
TEST_F(ShippedLevels, EveryListedLevelLoadsWithItsTaggedObjectsAndTheLoopGetsHarder) {
    using namespace Pellora::Systems::Levels;
    using Pellora::GamePlay::TagManager;
    ASSERT_TRUE(run.TickUntil([&] { return run.events.Count("LevelLoadedEvent") > 0; }));
    const auto& list = run.levels()->GetAllLevels()->Levels;
    ASSERT_GE(list.size(), 14u);
    const char* tags[] = {TagManager::PlayerTag,        TagManager::PlayerCameraTag,   TagManager::LevelEndCameraTag,
                          TagManager::LevelEndDollyCameraTag, TagManager::LevelEndBraidTag, TagManager::LevelEndPlatformTag,
                          TagManager::RemovedHairParentTag};
    float lastEnd = 0, lastBoundary = 1e9f;
    size_t lastPickups = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        SCOPED_TRACE("level list entry " + std::to_string(i) + " (" + list[i].id + ")");
        EXPECT_EQ(list[i].id, i == 0 ? std::string("bonus") : "level-" + std::to_string(i));
        run.events.Clear();
        run.levels()->SetLevelIndex(static_cast<int>(i));
        run.levels()->ConfigureAndLoadLevel();
        ASSERT_TRUE(run.TickUntil([&] { return run.events.Count("LevelLoadedEvent") > 0; }));
        auto* level = dynamic_cast<BaseLevel*>(run.levels()->CurrentLevel());
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level, list[i].get());
        EXPECT_EQ(level->ID(), list[i].id);
        EXPECT_TRUE(level->Type().IsA(i == 0 ? BonusLevelData::StaticType() : LevelData::StaticType()));
        auto* controller = dynamic_cast<engine::Component*>(run.levels()->CurrentLevelController());
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(&controller->Type(), level->LevelControllerType());
        for (const char* tag : tags) EXPECT_NE(run.w.world.FindWithTag(tag), nullptr) << tag;
        EXPECT_EQ(HairPieces(), 1);
        auto* end = run.w.world.FindObjectOfType<Pellora::GamePlay::LevelEndCollider>();
        auto* player = run.w.world.FindObjectOfType<Pellora::GamePlay::PlayerController>();
        ASSERT_NE(end, nullptr);
        ASSERT_NE(player, nullptr);
        ASSERT_TRUE(player->rightBoundary);
        std::vector<Pellora::GamePlay::CollectibleHair*> pickups;
        run.w.world.FindObjectsOfType(pickups);
        if (i == 0) continue;  // the bonus level stands outside the loop
        float endZ = end->transform()->position().z, boundary = player->rightBoundary->position().x;
        EXPECT_GT(endZ, lastEnd);
        EXPECT_LE(boundary, lastBoundary);
        EXPECT_GE(pickups.size(), lastPickups);
        lastEnd = endZ;
        lastBoundary = boundary;
        lastPickups = pickups.size();
    }
    EXPECT_EQ(run.Problems(), "");
}

TEST(ShippedLevelsValidation, TheContentValidatorFindsNoProblemInTheShippedContent) {
    std::ostringstream out;
    EXPECT_EQ(Pellora::Tools::RunContentValidation(PELLORA_SOURCE_CONTENT_DIR, out), 0) << out.str();
}

// Every pickup pops where it was taken: a new burst under the collect spawner within a unit of a
// pickup of the level, one per collected piece — not at the level's origin, where the spawner's
// own place would put it.
TEST_F(ShippedLevels, EachPickupBurstsWhereItWasTaken) {
    ASSERT_TRUE(run.TickUntil([&] { return run.events.Count("LevelLoadedEvent") > 0; }));
    std::vector<Pellora::GamePlay::CollectibleHair*> pickups;
    run.w.world.FindObjectsOfType(pickups);
    std::vector<engine::Vector3> places;
    for (auto* p : pickups) places.push_back(p->transform()->position());
    ASSERT_GT(places.size(), 5u);
    auto* spawner = run.w.world.FindObjectOfType<Pellora::GamePlay::CollectibleParticleSpawner>();
    ASSERT_NE(spawner, nullptr);
    ASSERT_TRUE(run.TickUntil([&] { return run.input()->IsEnabled() && run.coverGone(); }));

    // A burst is a copy under the spawner whose particles were emitted this frame.
    int bursts = 0, collected = 0, pieces = HairPieces();
    float worst = 0;
    PlayUntil(
        [&] {
            collected += std::max(0, HairPieces() - pieces);
            pieces = HairPieces();
            engine::Transform* t = spawner->transform();
            for (int i = 0; i < t->childCount(); ++i) {
                auto* fx = t->GetChild(i)->gameObject()->GetComponent<engine::ParticleSystem>();
                if (!fx || !fx->isPlaying() || fx->particles().front().age > 1.5f / 60) continue;
                engine::Vector3 at = t->GetChild(i)->position();
                float nearest = 1e9f;
                for (const auto& p : places) nearest = std::min(nearest, glm::distance(at, p));
                worst = std::max(worst, nearest);
                ++bursts;
            }
            return run.events.Count("ReachedLevelEndEvent") > 0;
        },
        60 * 60);
    EXPECT_EQ(bursts, collected);
    EXPECT_GT(bursts, 5);
    EXPECT_LT(worst, 1.0f) << "a burst this far from every pickup";
}
