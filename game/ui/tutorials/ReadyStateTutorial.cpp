#include "game/flow/states/GameStateActions.h"
#include "game/flow/states/GameStates.h"
#include "game/ui/tutorials/SwipeHandTutorial.h"
#include "game/ui/tutorials/TutorialSystem.h"
#include "game/ui/windows/IWindowExtentions.h"

// The ready state's start work, a frame after it started: the swipe hand, whose first touch starts
// the game.
namespace Pellora::Systems::Tutorial {
namespace {

void ShowSwipeTutorial(GameStates::BaseGameState&) {
    Windows::IWindowExtentions::Show(Orvo::GetSystem<TutorialSystem>()->ForceGet<SwipeHandTutorial>());
}

[[maybe_unused]] const bool kSwipeShownWhenReady =
    GameStates::GameStateActions::OnStart<GameStates::GameReadyState>(&ShowSwipeTutorial);

}  // namespace
}  // namespace Pellora::Systems::Tutorial
