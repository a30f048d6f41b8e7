#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Fields.h"
#include "game/flow/levels/AllLevels.h"
#include "game/flow/levels/ILevelSystem.h"
#include "game/flow/levels/controllers/ILevelController.h"
#include "game/framework/BaseSystem.h"

namespace Pellora::Systems::GameStates::Events {
class GameWonEvent;
}

namespace Pellora::Systems::Levels {

// Level progression over the authored list. The current number indexes the list directly:
// progression starts at 1 and loops back to LOOP_LEVEL_INDEX after the last entry, so entry 0
// is reached only by SetLevelIndex(0) or an identifier; the highest number (shown to the player)
// only grows. A load resolves the current level, picks the controller of its class among the
// controllers on this service's object and below, and hands it the previous controller.
class LevelSystem : public BaseSystem<LevelSystem>, public ILevelSystem {
    ENGINE_OBJECT(LevelSystem, BaseSystem<LevelSystem>, "Pellora.Systems.Levels.LevelSystem")
public:
    static constexpr int LOOP_LEVEL_INDEX = 1;

    LevelSystem() = default;
    /// A copy finds its own controllers.
    LevelSystem(const LevelSystem& o) : BaseSystem(o), allLeves(o.allLeves) {}
    void Describe(engine::FieldVisitor& v) override;
    void DescribeSaved(SavedFields& f) override;
    void PostLoad() override;
    void SetDefaults() override;
    void Initialize() override;
    void DeInitialize() override;

    AllLevels* GetAllLevels() const override { return allLeves.get(); }
    int CurrentLevelNumber() const override { return currentLevelNumber; }
    void SetCurrentLevelNumber(int number) override { currentLevelNumber = number; }
    int HighestLevelNumber() const override { return highestLevelNumber; }
    ILevel* CurrentLevel() const override { return currentLevel.get(); }
    ILevelController* CurrentLevelController() const override { return currentLevelController.get(); }
    bool IsLevelReady() const override { return isLevelReady; }
    void SetIsLevelReady(bool ready) override { isLevelReady = ready; }

    /// Unchecked: the next SetLevel checks it.
    void SetLevelIndex(int levelIndex) override { currentLevelNumber = levelIndex; }
    /// The index of the first level with that identifier, or -1.
    void SetCurrentLevelNumberViaID(const std::string& levelId) override;
    /// SetLevel, SetLevelContoller, LoadLevel. Raises engine::Error when the list cannot give a
    /// level (none, or fewer than two entries for the fallback) or has no level asset at the index.
    void ConfigureAndLoadLevel() override;
    /// Sends LevelLoadedEvent.
    void LevelLoaded(ILevel* level, std::any levelRef) override;
    template <class T>
    void LevelLoaded(T* level, std::any levelRef) {
        LevelLoaded(static_cast<ILevel*>(level), std::move(levelRef));
    }
    /// Sends LevelUnloadedEvent.
    void LevelUnLoaded() override;
    /// Advances the current number (looping) and the highest number; nothing is written to storage.
    void IncreaseLevel();

    /// A controller starting a load takes a number; a load whose number is no longer the latest
    /// leaves the cover to the one that followed it.
    int BeginLoad() { return ++loadsBegun; }
    bool IsLatestLoad(int load) const { return load == loadsBegun; }

    /// Authored.
    std::shared_ptr<AllLevels> allLeves;

protected:
    /// Resolves the current level; an invalid number logs "CurrentLevel number is out of index of
    /// AllLevels." and falls back to LOOP_LEVEL_INDEX.
    virtual void SetLevel();

private:
    void SetLevelContoller();
    void LoadLevel();
    /// The level of entry `index`, read from its file, with its content template loaded; null when
    /// the entry is empty or its file or template cannot be loaded (the load's error then in
    /// `error`, when given).
    std::shared_ptr<BaseLevel> PlayableLevel(size_t index, std::string* error = nullptr);
    /// Releases the levels loaded before and their templates (all of them, or all but the current one).
    void ReleaseLevelContent(bool all);
    void OnGameWon(const GameStates::Events::GameWonEvent& e);

    int currentLevelNumber = 1;
    int highestLevelNumber = 1;
    bool isLevelReady = false;
    bool controllersFound = false;
    int loadsBegun = 0;
    std::vector<LevelControllerRef> _levelControllers;
    LevelControllerRef currentLevelController;
    LevelControllerRef previousLevelController;
    std::shared_ptr<BaseLevel> currentLevel;
    /// The entries this service loaded, by list (which may have been replaced since) and index.
    std::vector<std::pair<std::shared_ptr<AllLevels>, size_t>> loadedEntries_;
};

}  // namespace Pellora::Systems::Levels
