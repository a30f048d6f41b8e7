/*
 * While enabled, the panel listens for two events: a loaded level shows the label and writes its
 * text, and reaching the level end hides label and backing. The text depends on the level system,
 * which is fetched at the first load event and kept.
 */
#include "game/ui/mainwindows/LevelPanel.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "game/flow/levels/AllLevels.h"
#include "game/flow/levels/LevelData.h"
#include "game/flow/levels/LevelSystem.h"
#include "game/framework/EventManager.h"
#include "game/framework/events/GamePlayEvents.h"
#include "game/framework/events/LevelEvents.h"

ENGINE_REGISTER(Pellora::Systems::Windows::MainUIWindows::LevelPanel)

namespace Pellora::Systems::Windows::MainUIWindows {

void LevelPanel::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("levelText", levelText);
    v("backing", backing);
}

void LevelPanel::OnEnable() {
    EventManager::RegisterHandler(HandlerOf<&LevelPanel::OnLevelLoaded>(this));
    EventManager::RegisterHandler(HandlerOf<&LevelPanel::OnReachedLevelEnd>(this));
}

void LevelPanel::OnDisable() {
    // Mirrors OnEnable: each handler registered there must be removed here, or events would still
    // be sent to a disabled panel.
    EventManager::UnregisterHandler(HandlerOf<&LevelPanel::OnLevelLoaded>(this));
    EventManager::UnregisterHandler(HandlerOf<&LevelPanel::OnReachedLevelEnd>(this));
}

void LevelPanel::SetShown(bool shown) {
    if (levelText) levelText->SetEnabled(shown);
    if (backing) backing->SetEnabled(shown);
}

void LevelPanel::OnReachedLevelEnd(const GamePlay::Events::ReachedLevelEndEvent&) {
    SetShown(false);
}

void LevelPanel::OnLevelLoaded(const Levels::Events::LevelLoadedEvent&) {
    if (!_levelSystem) _levelSystem = Orvo::GetSystem<Levels::LevelSystem>();
    if (!levelText) {
        engine::Log::Errorf("LevelPanel on '{}' has no levelText", gameObject()->name());
        return;
    }
    SetShown(true);
    if (dynamic_cast<Levels::BonusLevelData*>(_levelSystem->CurrentLevel())) {
        levelText->text = BONUS_LEVEL_TEXT;
        return;
    }
    // The progression shows the highest number, which keeps rising when the levels loop; a level
    // that is not where the progression stands (started by its id) shows its place in the list.
    int highest = _levelSystem->HighestLevelNumber();
    int index = _levelSystem->CurrentLevelNumber();
    const Levels::AllLevels* all = _levelSystem->GetAllLevels();
    int count = all ? static_cast<int>(all->Levels.size()) : 0;
    // The number where the progression should stand, looping over 1 to count - 1, so the last list
    // entry takes no part. With 11 levels and a highest of 13 it is 1 + 12 % 10 = 3: at index 3
    // the label reads "Level 13", at index 5 "Level 5". When it can't be worked out it equals
    // index, and the highest number is shown.
    int expected = count > 1 && highest >= 1 ? 1 + (highest - 1) % (count - 1) : index;
    levelText->text = fmt::format("Level {}", index >= 1 && index != expected ? index : highest);
}

}  // namespace Pellora::Systems::Windows::MainUIWindows
