/*
 * Separates users of level progression from its implementation: the setters only store a number,
 * and ConfigureAndLoadLevel then resolves it to a level and starts the load.
 */
#pragma once
#include <any>
#include <memory>
#include <string>

namespace Pellora::Systems::Levels {

class AllLevels;
class ILevel;
class ILevelController;

class ILevelSystem {
public:
    virtual ~ILevelSystem() = default;
    virtual AllLevels* GetAllLevels() const = 0;
    virtual int CurrentLevelNumber() const = 0;
    virtual void SetCurrentLevelNumber(int number) = 0;
    virtual int HighestLevelNumber() const = 0;
    virtual ILevel* CurrentLevel() const = 0;
    virtual ILevelController* CurrentLevelController() const = 0;
    /// Nothing in the game sets or reads it.
    virtual bool IsLevelReady() const = 0;
    virtual void SetIsLevelReady(bool ready) = 0;
    virtual void SetLevelIndex(int levelIndex) = 0;
    // An unknown id stores -1, which the next load treats as out of range.
    virtual void SetCurrentLevelNumberViaID(const std::string& levelId) = 0;
    virtual void ConfigureAndLoadLevel() = 0;
    virtual void LevelLoaded(ILevel* level, std::any levelRef) = 0;
    // Also releases earlier levels' assets, so call it once their content is gone.
    virtual void LevelUnLoaded() = 0;
};

}  // namespace Pellora::Systems::Levels
