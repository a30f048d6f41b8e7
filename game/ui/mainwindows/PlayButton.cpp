/*
 * A tap loads a level through the level system only while canEnter is set; the tap clears it and
 * the next enable sets it again.
 */
#include "game/ui/mainwindows/PlayButton.h"

#include "game/flow/levels/LevelSystem.h"

ENGINE_REGISTER(Pellora::Systems::Windows::MainUIWindows::PlayButton)

namespace Pellora::Systems::Windows::MainUIWindows {

void PlayButton::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v.Method<&PlayButton::_StartFirstLevel>("_StartFirstLevel");
}

void PlayButton::OnEnable() { canEnter = true; }

void PlayButton::_StartFirstLevel() {
    if (!canEnter) return;
    // Cleared before the load starts, so a further tap meanwhile returns early.
    canEnter = false;
    Orvo::GetSystem<Levels::LevelSystem>()->ConfigureAndLoadLevel();
}

}  // namespace Pellora::Systems::Windows::MainUIWindows
