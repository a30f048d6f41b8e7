/*
 * Passes pointer events from the UI to the input service and drops them while no service is set.
 * The service calls SetCanvasProperties from its Start; from then on each handler forwards one
 * event, presses and releases without data, clicks with a position and drags with a delta.
 */
#include "game/input/InputCanvas.h"

#include "game/framework/Orvo.h"
#include "game/framework/cameras/CameraSystem.h"
#include "game/input/InputSystem.h"

ENGINE_REGISTER(Pellora::Systems::Input::InputCanvas)

namespace Pellora::Systems::Input {

namespace {
constexpr float PLANE_DISTANCE = 100;
}

engine::Canvas* InputCanvas::canvas() {
    // Looked up on first use and kept; a failed lookup is tried again on the next call.
    if (!_canvas) _canvas = GetComponent<engine::Canvas>();
    return _canvas.get();
}

void InputCanvas::SetCanvasProperties(InputSystem* system) {
    // Stored before the canvas check, so events are still forwarded when the object has no Canvas
    // and only the camera setup is skipped.
    inputSystem = system;
    engine::Canvas* c = canvas();
    if (!c) {
        engine::Log::Errorf("InputCanvas on '{}' has no Canvas on its object", gameObject()->name());
        return;
    }
    c->renderMode = engine::CanvasRenderMode::ScreenSpaceCamera;
    c->worldCamera = Orvo::GetSystem<Cameras::CameraSystem>()->UICamera();
    c->planeDistance = PLANE_DISTANCE;
}

void InputCanvas::OnPointerDown(const engine::PointerEventData&) {
    if (inputSystem) inputSystem->PointerDown();
}
void InputCanvas::OnPointerUp(const engine::PointerEventData&) {
    if (inputSystem) inputSystem->PointerUp();
}
void InputCanvas::OnPointerClick(const engine::PointerEventData& data) {
    if (inputSystem) inputSystem->PointerClick(data.position);
}
void InputCanvas::OnBeginDrag(const engine::PointerEventData& data) {
    if (inputSystem) inputSystem->DragStart(data.delta);
}
void InputCanvas::OnDrag(const engine::PointerEventData& data) {
    if (inputSystem) inputSystem->DragExecuting(data.delta);
}
void InputCanvas::OnEndDrag(const engine::PointerEventData& data) {
    if (inputSystem) inputSystem->DragEnd(data.delta);
}

}  // namespace Pellora::Systems::Input
