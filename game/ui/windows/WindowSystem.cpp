/*
 * Keeps the list of registered windows and turns templates into placed copies. Create in the
 * header runs Instantiate and then Place; neither adds the copy to the list, which only Add does.
 * The order of the list is the order of registration, and Get depends on it by searching from the
 * end.
 */
#include "game/ui/windows/WindowSystem.h"

#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/cameras/CameraSystem.h"

ENGINE_REGISTER(Pellora::Systems::Windows::WindowSystem)

namespace Pellora::Systems::Windows {

void WindowSystem::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("popupTemplates", popupTemplates);
}

// Null and already registered windows are ignored, so repeated calls leave one entry.
void WindowSystem::Add(IWindow* window) {
    if (!window) return;
    for (const WindowRef& entry : windows)
        if (entry.get() == window) return;
    // Entries of windows destroyed without leaving go when the next one comes.
    std::erase_if(windows, [](const WindowRef& entry) { return !entry.get(); });
    windows.push_back({engine::Ref<engine::Component>(window->WindowComponent()), window});
}

// Matches the stored pointer itself and keeps the order of the remaining entries.
void WindowSystem::Remove(IWindow* window) {
    for (size_t i = 0; i < windows.size(); ++i) {
        if (windows[i].window == window) {
            windows.erase(windows.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

IWindow* WindowSystem::Instantiate(IWindow& windowTemplate) {
    engine::Component* original = windowTemplate.WindowComponent();
    engine::Component* copy = world().Instantiate(original);
    // Null when the copied component is not an IWindow; Create then returns null without placing
    // anything.
    return dynamic_cast<IWindow*>(copy);
}

void WindowSystem::Place(IWindow& window) {
    if (engine::RectTransform* rect = window.RectTransform()) rect->SetAsLastSibling();
    engine::Canvas* canvas = window.Canvas();
    if (!canvas || window.CameraRenderMode() != engine::CanvasRenderMode::ScreenSpaceCamera) return;
    canvas->renderMode = engine::CanvasRenderMode::ScreenSpaceCamera;
    canvas->worldCamera = Orvo::GetSystem<Cameras::CameraSystem>()->UICamera();
    canvas->planeDistance = PLANE_DISTANCE;
}

}  // namespace Pellora::Systems::Windows
