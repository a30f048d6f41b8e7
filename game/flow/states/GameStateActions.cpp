/*
 * Keeps one process-wide table from a state's runtime type to its start and stop actions. The add
 * functions append to the lists, and the run functions look up the state's exact type and call the
 * matching list in order, so an action registered for a base type does not run for a derived one.
 */
#include "game/flow/states/GameStateActions.h"

#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "game/flow/states/BaseGameState.h"

namespace Pellora::Systems::GameStates {

namespace {
struct Actions {
    std::vector<GameStateActions::Action> start, stop;
};
// Function-local: registrations come from static initialisers of other files.
std::unordered_map<const engine::TypeInfo*, Actions>& Table() {
    static std::unordered_map<const engine::TypeInfo*, Actions> table;
    return table;
}
void Run(BaseGameState& state, bool start) {
    // Looking up with find leaves the table unchanged for a type without actions.
    auto it = Table().find(&state.Type());
    if (it == Table().end()) return;
    // A copy: an action may register further actions.
    std::vector<GameStateActions::Action> list = start ? it->second.start : it->second.stop;
    // Actions registered during this loop first run the next time the state starts or stops.
    for (auto& action : list) engine::World::Guard([&] { action(state); });
}
}  // namespace

void GameStateActions::AddStartAction(const engine::TypeInfo& stateType, Action action) {
    Table()[&stateType].start.push_back(std::move(action));
}
void GameStateActions::AddStopAction(const engine::TypeInfo& stateType, Action action) {
    Table()[&stateType].stop.push_back(std::move(action));
}
void GameStateActions::RunStart(BaseGameState& state) { Run(state, true); }
void GameStateActions::RunStop(BaseGameState& state) { Run(state, false); }

size_t GameStateActions::StartActionCount(const engine::TypeInfo& stateType) {
    auto it = Table().find(&stateType);
    return it == Table().end() ? 0 : it->second.start.size();
}
size_t GameStateActions::StopActionCount(const engine::TypeInfo& stateType) {
    auto it = Table().find(&stateType);
    return it == Table().end() ? 0 : it->second.stop.size();
}

}  // namespace Pellora::Systems::GameStates
