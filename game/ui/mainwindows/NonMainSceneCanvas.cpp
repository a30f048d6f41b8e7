/*
 * On waking, this finds the canvas on its own object and has it drawn by the UI camera at the
 * windows' plane distance; without a canvas it logs an error and stops. The camera is read once,
 * so the camera system must be available by then.
 */
#include "game/ui/mainwindows/NonMainSceneCanvas.h"

#include "game/framework/Orvo.h"
#include "game/framework/cameras/CameraSystem.h"
#include "game/ui/windows/WindowSystem.h"

ENGINE_REGISTER(Pellora::Systems::Windows::MainUIWindows::NonMainSceneCanvas)

namespace Pellora::Systems::Windows::MainUIWindows {

void NonMainSceneCanvas::Awake() {
    if (!canvas) canvas = GetComponent<engine::Canvas>();
    if (!canvas) {
        engine::Log::Errorf("NonMainSceneCanvas on '{}' has no Canvas on its object", gameObject()->name());
        return;
    }
    canvas->renderMode = engine::CanvasRenderMode::ScreenSpaceCamera;
    canvas->worldCamera = Orvo::GetSystem<Cameras::CameraSystem>()->UICamera();
    canvas->planeDistance = WindowSystem::PLANE_DISTANCE;
}

}  // namespace Pellora::Systems::Windows::MainUIWindows
