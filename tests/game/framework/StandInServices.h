#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "game/framework/BaseSystem.h"
#include "game/framework/SavedFields.h"
#include "game/framework/TypeNameStack.h"

// Services that declare the game's saved keys with their defaults, as the owning services do, so
// that the save service can be exercised on the whole key table.
namespace framework_tests {

// The zero initialisers are also what a field keeps when an older save lacks it.
struct ScoresRecord : engine::Object {
    ENGINE_OBJECT(ScoresRecord, engine::Object, "Pellora.Tests.ScoresRecord")
public:
    void Describe(engine::FieldVisitor& v) override {
        v("FinalScore", FinalScore);
        v("BestScore", BestScore);
    }
    double FinalScore = 0;
    double BestScore = 0;
};

/// Calls of the lifecycle steps, in order, shared by all stand-ins.
inline std::vector<std::string>& Calls() {
    // A static inside an inline function is one list for the whole program, and it keeps growing
    // from test to test until someone clears it.
    static std::vector<std::string> calls;
    return calls;
}

template <class T>
struct Recording : Pellora::BaseSystem<T> {
    void SetDefaults() override { Calls().push_back(T::StaticType().shortName + ".SetDefaults"); }
    void PostLoad() override { Calls().push_back(T::StaticType().shortName + ".PostLoad"); }
    void PreSave() override { Calls().push_back(T::StaticType().shortName + ".PreSave"); }
    void Initialize() override { Calls().push_back(T::StaticType().shortName + ".Initialize"); }
    void DeInitialize() override { Calls().push_back(T::StaticType().shortName + ".DeInitialize"); }
};

struct LevelStandIn : Recording<LevelStandIn> {
    ENGINE_OBJECT(LevelStandIn, Recording<LevelStandIn>, "Pellora.Tests.LevelStandIn")
public:
    void SetDefaults() override {
        Recording::SetDefaults();
        currentLevelNumber = 1;
        highestLevelNumber = 1;
    }
    void DescribeSaved(Pellora::SavedFields& f) override {
        f("Orvo.Level.CurrentLevelNumber", currentLevelNumber);
        f("Orvo.Level.HighestLevelNumber", highestLevelNumber);
    }
    // Starts at 0 while the default is 1, so a test can tell whether SetDefaults ran.
    int currentLevelNumber = 0;
    int highestLevelNumber = 0;
};

struct GameStateStandIn : Recording<GameStateStandIn> {
    ENGINE_OBJECT(GameStateStandIn, Recording<GameStateStandIn>, "Pellora.Tests.GameStateStandIn")
public:
    void DescribeSaved(Pellora::SavedFields& f) override {
        f("Orvo.Game.GamesStarted", gamesStarted);
        f("Orvo.Game.GamesWon", gamesWon);
        f("Orvo.Game.GamesFailed", gamesFailed);
        f("Orvo.Game.IsNewUser", isNewUser);
        f("Orvo.Game.History", gameStateHistory);
    }
    int gamesStarted = 0;
    int gamesWon = 0;
    int gamesFailed = 0;
    bool isNewUser = true;
    // Starts as an empty stack and not as null, because the save service refuses null values and
    // the key would get no default.
    std::shared_ptr<Pellora::Systems::TypeNameStack> gameStateHistory = std::make_shared<Pellora::Systems::TypeNameStack>();
};

struct SoundStandIn : Recording<SoundStandIn> {
    ENGINE_OBJECT(SoundStandIn, Recording<SoundStandIn>, "Pellora.Tests.SoundStandIn")
public:
    void DescribeSaved(Pellora::SavedFields& f) override { f("Orvo.Sound.IsSoundEnabled", isSoundEnabled); }
    // With no SetDefaults of its own, the initialiser here is the default that gets saved.
    bool isSoundEnabled = true;
};

struct MusicStandIn : Recording<MusicStandIn> {
    ENGINE_OBJECT(MusicStandIn, Recording<MusicStandIn>, "Pellora.Tests.MusicStandIn")
public:
    void DescribeSaved(Pellora::SavedFields& f) override { f("Orvo.Music.IsMusicEnabled", isMusicEnabled); }
    bool isMusicEnabled = true;
};

struct VibrationStandIn : Recording<VibrationStandIn> {
    ENGINE_OBJECT(VibrationStandIn, Recording<VibrationStandIn>, "Pellora.Tests.VibrationStandIn")
public:
    void SetDefaults() override {
        Recording::SetDefaults();
        // Opposite to the initialiser below, so a saved default of false proves that this step ran
        // first.
        isVibrationEnabled = false;
    }
    void DescribeSaved(Pellora::SavedFields& f) override { f("Orvo.Vibration.IsVibrationEnabled", isVibrationEnabled); }
    bool isVibrationEnabled = true;
};

struct ScoreStandIn : Recording<ScoreStandIn> {
    ENGINE_OBJECT(ScoreStandIn, Recording<ScoreStandIn>, "Pellora.Tests.ScoreStandIn")
public:
    void DescribeSaved(Pellora::SavedFields& f) override { f("Orvo.Score.Scores", savedScores); }
    // After loading, this is the very object held in the save data, so changes to it reach the
    // next write directly.
    std::shared_ptr<ScoresRecord> savedScores = std::make_shared<ScoresRecord>();
};

/// Initialises every stand-in, as the game's services do at start.
inline void StartStandIns() {
    // The returned pointers are not needed: asking for a system is what starts it.
    Pellora::Orvo::GetSystem<LevelStandIn>();
    Pellora::Orvo::GetSystem<GameStateStandIn>();
    Pellora::Orvo::GetSystem<SoundStandIn>();
    Pellora::Orvo::GetSystem<MusicStandIn>();
    Pellora::Orvo::GetSystem<VibrationStandIn>();
    Pellora::Orvo::GetSystem<ScoreStandIn>();
}

}  // namespace framework_tests
