#include "game/ui/mainwindows/LevelPanel.h"

#include <fmt/format.h>

#include "game/flow/levels/LevelSystem.h"
#include "game/framework/EventManager.h"
#include "game/framework/events/LevelEvents.h"

ENGINE_REGISTER(Pellora::Systems::Windows::MainUIWindows::LevelPanel)

namespace Pellora::Systems::Windows::MainUIWindows {

void LevelPanel::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("levelText", levelText);
}

void LevelPanel::OnEnable() { EventManager::RegisterHandler(Handler(this, &LevelPanel::OnLevelLoaded)); }

void LevelPanel::OnDisable() { EventManager::UnregisterHandler(Handler(this, &LevelPanel::OnLevelLoaded)); }

void LevelPanel::OnLevelLoaded(const Levels::Events::LevelLoadedEvent&) {
    if (!_levelSystem) _levelSystem = Orvo::GetSystem<Levels::LevelSystem>();
    if (!levelText) {
        engine::Log::Errorf("LevelPanel on '{}' has no levelText", gameObject()->name());
        return;
    }
    levelText->text = fmt::format("Level {}", _levelSystem->HighestLevelNumber());
}

}  // namespace Pellora::Systems::Windows::MainUIWindows
