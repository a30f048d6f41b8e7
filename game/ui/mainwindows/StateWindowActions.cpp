#include "game/flow/states/GameStateActions.h"
#include "game/flow/states/GameStates.h"
#include "game/ui/mainwindows/GameFailedWindow.h"
#include "game/ui/mainwindows/GamePlayWindow.h"
#include "game/ui/mainwindows/GameWonWindow.h"
#include "game/ui/mainwindows/MainMenuWindow.h"
#include "game/ui/windows/IWindowExtentions.h"
#include "game/ui/windows/WindowSystem.h"

// Each state with a window shows it as its start work and hides (and deactivates) it as its stop
// work. Registered from static initialisers so that they are in place before the first state
// starts, while the main scene is built.
namespace Pellora::Systems::Windows::MainUIWindows {
namespace {

using namespace GameStates;

template <class W>
void ShowStateWindow(BaseGameState&) {
    IWindowExtentions::Show(Orvo::GetSystem<WindowSystem>()->ForceGet<W>());
}

template <class W>
void HideStateWindow(BaseGameState&) {
    if (W* window = Orvo::GetSystem<WindowSystem>()->Get<W>()) window->Disappear(std::nullopt, std::nullopt, true);
}

template <class State, class W>
bool AttachWindow() {
    GameStateActions::OnStart<State>(&ShowStateWindow<W>);
    GameStateActions::OnStop<State>(&HideStateWindow<W>);
    return true;
}

[[maybe_unused]] const bool kAttached = AttachWindow<GameInitialState, MainMenuWindow>() &&
                                        AttachWindow<GamePlayingState, GamePlayWindow>() &&
                                        AttachWindow<GameWonState, GameWonWindow>() &&
                                        AttachWindow<GameFailedState, GameFailedWindow>();

}  // namespace
}  // namespace Pellora::Systems::Windows::MainUIWindows
