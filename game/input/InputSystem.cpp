/*
 * Gates pointer events and turns them into listener calls. Start links the input canvas to this
 * service, the canvas then calls the pointer and drag methods, and each of them invokes its
 * listeners only while canGetInput is true. Event handlers registered in Initialize move that gate
 * and reset the first-input flag, so what a touch does depends on which level and tutorial events
 * came before it.
 */
#include "game/input/InputSystem.h"

#include "engine/core/World.h"
#include "game/framework/EventManager.h"
#include "game/framework/events/InputEvents.h"
#include "game/framework/events/LevelEvents.h"
#include "game/framework/events/TutorialEvents.h"
#include "game/input/InputCanvas.h"

ENGINE_REGISTER(Pellora::Systems::Input::InputSystem)

namespace Pellora::Systems::Input {

using Levels::Events::LevelLoadedEvent;
using Levels::Events::LevelUnloadedEvent;
using Tutorial::TutorialAppearingCompletedEvent;

InputCanvas* InputSystem::inputCanvas() {
    // A null result is not final: the search runs again on the next call.
    if (!_inputCanvas) _inputCanvas = world().FindObjectOfType<InputCanvas>();
    return _inputCanvas.get();
}

void InputSystem::Initialize() {
    BaseSystem::Initialize();
    EventManager::RegisterHandler(HandlerOf<&InputSystem::OnLevelLoaded>(this));
    EventManager::RegisterHandler(HandlerOf<&InputSystem::OnLevelUnloaded>(this));
    EventManager::RegisterHandler(HandlerOf<&InputSystem::OnTutorialAppearingCompleted>(this));
}

void InputSystem::DeInitialize() {
    BaseSystem::DeInitialize();
    EventManager::UnregisterHandler(HandlerOf<&InputSystem::OnLevelLoaded>(this));
    EventManager::UnregisterHandler(HandlerOf<&InputSystem::OnLevelUnloaded>(this));
    EventManager::UnregisterHandler(HandlerOf<&InputSystem::OnTutorialAppearingCompleted>(this));
}

void InputSystem::Start() {
    if (InputCanvas* canvas = inputCanvas())
        canvas->SetCanvasProperties(this);
    else
        engine::Log::Error("InputSystem: no InputCanvas in the loaded scenes at its first frame; touches reach nothing");
}

// Re-arms the first-input event but leaves the gate alone; input opens only with the tutorial
// event.
void InputSystem::OnLevelLoaded(const LevelLoadedEvent&) { isFirstInputGiven = false; }
void InputSystem::OnLevelUnloaded(const LevelUnloadedEvent&) { canGetInput = false; }
void InputSystem::OnTutorialAppearingCompleted(const TutorialAppearingCompletedEvent&) { canGetInput = true; }

void InputSystem::PointerDown() {
    if (!canGetInput) return;
    // Runs before OnDown, so FirstInputEvent is sent before the listeners hear of the press.
    FirstInputCheck();
    OnDown.Invoke();
}

void InputSystem::PointerUp() {
    if (canGetInput) OnUp.Invoke();
}

void InputSystem::PointerClick(engine::Vector2 point) {
    if (canGetInput) OnTap.Invoke(point);
}

void InputSystem::DragStart(engine::Vector2 delta) {
    if (canGetInput) OnPanBegan.Invoke(delta);
}

void InputSystem::DragExecuting(engine::Vector2 delta) {
    if (canGetInput) OnPanExecuting.Invoke(delta);
}

void InputSystem::DragEnd(engine::Vector2 delta) {
    if (canGetInput) OnPanEnded.Invoke(delta);
}

void InputSystem::FirstInputCheck() {
    if (isFirstInputGiven) return;
    EventManager::Send(FirstInputEvent::Create());
    // Set after the send, so code running inside Send still sees IsFirstInputGiven() as false.
    isFirstInputGiven = true;
}

}  // namespace Pellora::Systems::Input
