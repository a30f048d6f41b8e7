/*
 * Checks how the score service changes its four scores, which events it sends and what it keeps
 * between runs. ScoreWorld starts the service, on request with a save file already in place, and
 * records the events with the snapshots they carry. The tests add, set or reset scores, then
 * compare the event names in order and the values, both in the snapshots and in the service.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "../framework/FrameworkTestWorld.h"
#include "game/economy/scores/ScoreSystem.h"
#include "game/framework/events/ScoreEvents.h"

using Pellora::EventManager;
using Pellora::Handler;
using Pellora::Orvo;
using namespace Pellora::Systems::Scores;

namespace {

// Listens as a handler object: heard keeps the event names in order, and snapshots the scores sent
// with additions and new bests. A reset adds a name but no snapshot.
struct ScoreWorld : framework_tests::FrameworkTestWorld {
    std::vector<std::string> heard;
    std::vector<Scores> snapshots;

    /// `stored`: a save file holding this record is on the device before the run starts.
    explicit ScoreWorld(std::shared_ptr<SavedScores> stored = nullptr) {
        // The file has to be written before AddAppSystem starts the services, or the run would
        // begin without the record.
        if (stored) {
            Pellora::Systems::SaveData d;
            d.Set(ScoreSystem::kSaveKey, std::static_pointer_cast<engine::Object>(stored));
            std::ofstream(savePath(), std::ios::binary)
                << Pellora::Systems::SaveDataSerializer::Serialize(d, Pellora::Systems::SaveFormat::JSON);
        }
        AddAppSystem();
        EventManager::RegisterHandler(Handler(this, &ScoreWorld::OnAdded));
        EventManager::RegisterHandler(Handler(this, &ScoreWorld::OnNewBest));
        EventManager::RegisterHandler(Handler(this, &ScoreWorld::OnReset));
    }
    void OnAdded(const Events::ScoreAddedEvent& e) { heard.push_back("added"), snapshots.push_back(e.Scores()); }
    void OnNewBest(const Events::ScoreNewBestEvent& e) { heard.push_back("best"), snapshots.push_back(e.Scores()); }
    void OnReset(const Events::ScoreResetEvent&) { heard.push_back("reset"); }
    ScoreSystem* scores() { return Orvo::GetSystem<ScoreSystem>(); }
    // Hands over the names and leaves heard empty, so the next call returns just what came later.
    // Snapshots are not touched and need clearing separately.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(heard);
        return out;
    }
};

void ExpectScores(const Scores& s, double current, double previous, double final, double best) {
    EXPECT_EQ(s.CurrentScore(), current);
    EXPECT_EQ(s.PreviousScore(), previous);
    EXPECT_EQ(s.FinalScore(), final);
    EXPECT_EQ(s.BestScore(), best);
}

}  // namespace

TEST(ScoreSystem, AFreshInstallHoldsFourZerosAndAStoredRecord) {
    ScoreWorld w;
    ExpectScores(w.scores()->Snapshot(), 0, 0, 0, 0);
    auto stored = w.save()->Get(ScoreSystem::kSaveKey, std::shared_ptr<SavedScores>());
    ASSERT_NE(stored, nullptr);
    // Same address, not equal values: the save data holds the service's own record, already before
    // a score is added.
    EXPECT_EQ(stored.get(), &w.scores()->Saved());
}

TEST(ScoreSystem, AdditionsSendTheirSnapshotsAndANewBestOnlyAboveTheOldBest) {
    ScoreWorld w;
    struct Step {
        int amount;
        double current, previous, final, best;
        std::vector<std::string> events;
    };
    // Each row goes on from the one before. After 10, adding -25 stops at 0 instead of -15, with
    // 10 as previous and the best still 10. Then 10 only equals the best, and 1 more gives 11,
    // which beats it.
    const Step steps[] = {
        {10, 10, 0, 10, 10, {"added", "best"}},
        {-25, 0, 10, 0, 10, {"added"}},           // the running score stops at 0
        {10, 10, 0, 10, 10, {"added"}},           // equal to the best: no new best
        {1, 11, 10, 11, 11, {"added", "best"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.amount);
        w.snapshots.clear();
        w.scores()->Add(s.amount);
        EXPECT_EQ(w.Take(), s.events);
        // Where two events are sent, both carry the finished state: the best score is already
        // updated when the "added" event goes out.
        for (const Scores& snap : w.snapshots) ExpectScores(snap, s.current, s.previous, s.final, s.best);
        ExpectScores(w.scores()->Snapshot(), s.current, s.previous, s.final, s.best);
    }
}

TEST(ScoreSystem, ResetClearsTheBestTooSoTheNextAdditionIsANewBest) {
    ScoreWorld w;
    w.scores()->Add(40);
    w.Take();
    w.scores()->Reset();
    EXPECT_EQ(w.Take(), std::vector<std::string>{"reset"});
    ExpectScores(w.scores()->Snapshot(), 0, 0, 0, 0);
    // With the best back at 0, 5 is enough for a new best although 40 was reached earlier.
    w.scores()->Add(5);
    EXPECT_EQ(w.Take(), (std::vector<std::string>{"added", "best"}));
}

TEST(ScoreSystem, TheSavedRecordComesBackOnTheNextRunAndTheRunningScoreDoesNot) {
    auto stored = std::make_shared<SavedScores>();
    stored->FinalScore = 30;
    stored->BestScore = 45;
    ScoreWorld w(stored);
    ExpectScores(w.scores()->Snapshot(), 0, 0, 30, 45);
    // The final score follows the running one from 30 to 40, but 40 stays below the stored best of
    // 45, so no new best is sent.
    w.scores()->Add(40);
    EXPECT_EQ(w.Take(), std::vector<std::string>{"added"});
    ExpectScores(w.scores()->Snapshot(), 40, 0, 40, 45);
    auto saved = w.save()->Get(ScoreSystem::kSaveKey, std::shared_ptr<SavedScores>());
    EXPECT_EQ(saved->FinalScore, 40) << "the save data shares the service's record";
}

TEST(ScoreSystem, SettingTheCurrentScoreKeepsItAtZeroOrAbove) {
    ScoreWorld w;
    w.scores()->SetCurrentScore(-3);
    EXPECT_EQ(w.scores()->CurrentScore(), 0);
    w.scores()->SetCurrentScore(7.5);
    EXPECT_EQ(w.scores()->CurrentScore(), 7.5);
}
