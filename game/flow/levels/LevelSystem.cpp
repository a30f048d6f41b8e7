#include "game/flow/levels/LevelSystem.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/content/Content.h"
#include "engine/content/TemplateReference.h"
#include "engine/core/Error.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/framework/EventManager.h"
#include "game/framework/SavedFields.h"
#include "game/framework/events/GameStateEvents.h"
#include "game/framework/events/LevelEvents.h"

namespace Pellora::Systems::Levels {

ENGINE_REGISTER(LevelSystem)

void LevelSystem::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("allLeves", allLeves);
}

void LevelSystem::DescribeSaved(SavedFields& f) {
    f("Orvo.Level.CurrentLevelNumber", currentLevelNumber);
    f("Orvo.Level.HighestLevelNumber", highestLevelNumber);
}

void LevelSystem::PostLoad() {
    BaseSystem::PostLoad();
    KeepSavedAtLeast(currentLevelNumber, 1, "Orvo.Level.CurrentLevelNumber");
    KeepSavedAtLeast(highestLevelNumber, 1, "Orvo.Level.HighestLevelNumber");
}

void LevelSystem::SetDefaults() {
    BaseSystem::SetDefaults();
    currentLevelNumber = 1;
    highestLevelNumber = 1;
}

void LevelSystem::Initialize() {
    BaseSystem::Initialize();
    EventManager::RegisterHandler(HandlerOf<&LevelSystem::OnGameWon>(this));
}

void LevelSystem::DeInitialize() {
    StopAllRoutines();
    ReleaseLevelContent(true);
    BaseSystem::DeInitialize();
    EventManager::UnregisterHandler(HandlerOf<&LevelSystem::OnGameWon>(this));
}

void LevelSystem::SetCurrentLevelNumberViaID(const std::string& levelId) {
    currentLevelNumber = allLeves ? allLeves->IndexOfID(levelId, engine::Content::Of(world())) : -1;
}

void LevelSystem::ConfigureAndLoadLevel() {
    SetLevel();
    SetLevelContoller();
    LoadLevel();
}

void LevelSystem::SetLevel() {
    size_t count = allLeves ? allLeves->Levels.size() : 0;
    int index = currentLevelNumber;
    if (!allLeves || currentLevelNumber < 0 || static_cast<size_t>(currentLevelNumber) >= count) {
        engine::Log::Error("CurrentLevel number is out of index of AllLevels.");
        currentLevelNumber = LOOP_LEVEL_INDEX;
        index = LOOP_LEVEL_INDEX;
        if (!allLeves) {
            currentLevel = nullptr;
            return;
        }
        if (static_cast<size_t>(index) >= count)
            throw engine::Error(
                fmt::format("LevelSystem: the level list '{}' has {} level(s); falling back to level "
                            "index {} needs at least {}",
                            allLeves->contentPath(), count, LOOP_LEVEL_INDEX, LOOP_LEVEL_INDEX + 1));
    }
    // Why the first template that failed could not be loaded: when none can, it is most likely a
    // file they all share, and the line that stops the game names it.
    std::string firstError;
    currentLevel = PlayableLevel(static_cast<size_t>(index), &firstError);
    if (currentLevel) return;
    // An entry that cannot be played (a level file or level template that could not be loaded) is
    // passed over as a won level would be, so the player goes on with the next good one.
    for (size_t tried = 1; tried < count && !currentLevel; ++tried) {
        int next = index >= static_cast<int>(count) - 1 ? LOOP_LEVEL_INDEX : index + 1;
        const LevelReference& entry = allLeves->Levels[static_cast<size_t>(index)];
        if (entry.Loaded())
            engine::Log::Errorf(
                "LevelSystem: the template of entry {} of the level list '{}' could not be loaded; "
                "going on with entry {}",
                index, allLeves->contentPath(), next);
        else if (entry.IsSet())
            engine::Log::Errorf(
                "LevelSystem: the level file '{}' of entry {} of the level list '{}' could not be loaded; "
                "going on with entry {}",
                entry.path, index, allLeves->contentPath(), next);
        else
            engine::Log::Errorf(
                "LevelSystem: entry {} of the level list '{}' is empty; going on with entry {}", index,
                allLeves->contentPath(), next);
        index = next;
        currentLevel = PlayableLevel(static_cast<size_t>(index), firstError.empty() ? &firstError : nullptr);
    }
    if (!currentLevel) {
        // Templates load when played, so a shared file they all need (the tuning, the player)
        // shows here that nothing can be played: the game cannot go on.
        world().ReportFatal(
            fmt::format("{}: /fields/Levels: none of its {} level(s) from entry {} on could be loaded{}{}",
                        allLeves->contentPath(), count - AllLevels::kFirstLoopEntry,
                        AllLevels::kFirstLoopEntry, firstError.empty() ? "" : "; the first: ", firstError));
        throw engine::Error(fmt::format("LevelSystem: the level list '{}' has no level that could be loaded",
                                        allLeves->contentPath()));
    }
    currentLevelNumber = index;
}

std::shared_ptr<BaseLevel> LevelSystem::PlayableLevel(size_t index, std::string* error) {
    LevelReference& entry = allLeves->Levels[index];
    if (!entry.IsSet()) return nullptr;
    engine::Content& content = engine::Content::Of(world());
    // Read when played: the list names its levels by file.
    std::shared_ptr<BaseLevel> level = entry.Load(content, error);
    if (!level) return nullptr;
    auto loaded = std::make_pair(allLeves, index);
    if (std::find(loadedEntries_.begin(), loadedEntries_.end(), loaded) == loadedEntries_.end())
        loadedEntries_.push_back(std::move(loaded));
    engine::TemplateReference* levelContent = level->ContentTemplate();
    if (!levelContent || !levelContent->IsSet()) return level;
    if (!levelContent->Load(content, error)) return nullptr;
    return level;
}

// A released level asset leaves the content cache at its next pass over unused assets (the next
// level change cleans memory before it announces the unload), so at most the current and the
// previous level stay cached, however long the list.
void LevelSystem::ReleaseLevelContent(bool all) {
    engine::Content& content = engine::Content::Of(world());
    std::erase_if(loadedEntries_, [&](const std::pair<std::shared_ptr<AllLevels>, size_t>& loaded) {
        if (loaded.second >= loaded.first->Levels.size()) return true;  // the list was cut short since
        LevelReference& entry = loaded.first->Levels[loaded.second];
        const std::shared_ptr<BaseLevel>& level = entry.Loaded();
        if (!all && level && level == currentLevel) return false;
        if (level)
            if (engine::TemplateReference* levelContent = level->ContentTemplate()) levelContent->Release(content);
        entry.Release();
        return true;
    });
}

void LevelSystem::SetLevelContoller() {
    previousLevelController = currentLevelController;
    if (!controllersFound) {
        controllersFound = true;
        std::vector<ILevelController*> found;
        gameObject()->GetComponentsInChildren<ILevelController>(found);
        for (ILevelController* c : found)
            if (auto* component = dynamic_cast<engine::Component*>(c); component && component->enabled())
                _levelControllers.emplace_back(c);
    }
    if (!currentLevel)
        throw engine::Error("LevelSystem: there is no current level to choose a level controller for");
    const engine::TypeInfo* wanted = currentLevel->LevelControllerType();
    currentLevelController = LevelControllerRef();
    for (const LevelControllerRef& c : _levelControllers) {
        if (c && wanted && &c.component()->Type() == wanted) {
            currentLevelController = c;
            break;
        }
    }
}

void LevelSystem::LoadLevel() {
    if (currentLevelController)
        currentLevelController->LoadLevel(currentLevel.get(), previousLevelController.get());
}

void LevelSystem::LevelLoaded(ILevel* level, std::any levelRef) {
    EventManager::Send(Events::LevelLoadedEvent::Create(level, std::move(levelRef)));
}

void LevelSystem::LevelUnLoaded() {
    // The previous level's content is gone by now: its template goes too, the current one stays
    // (a retry plays it again).
    ReleaseLevelContent(false);
    EventManager::Send(Events::LevelUnloadedEvent::Create());
}

void LevelSystem::IncreaseLevel() {
    int count = allLeves ? static_cast<int>(allLeves->Levels.size()) : 0;
    if (currentLevelNumber >= count - 1)
        currentLevelNumber = LOOP_LEVEL_INDEX;
    else
        ++currentLevelNumber;
    IncrementSaturating(highestLevelNumber);
}

void LevelSystem::OnGameWon(const GameStates::Events::GameWonEvent&) {
    IncreaseLevel();
}

}  // namespace Pellora::Systems::Levels
