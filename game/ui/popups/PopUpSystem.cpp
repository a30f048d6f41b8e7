/*
 * Works on the window registry, not on a list of popups: live popups are the registered windows
 * that also implement IPopUp. The safe area found here is the parent under which Create places new
 * popups.
 */
#include "game/ui/popups/PopUpSystem.h"

#include "game/ui/mainwindows/StaticMainCanvas.h"

ENGINE_REGISTER(Pellora::Systems::PopUps::PopUpSystem)

namespace Pellora::Systems::PopUps {

void PopUpSystem::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("popupTemplates", popupTemplates);
}

Windows::WindowSystem& PopUpSystem::Registry() { return *Orvo::GetSystem<Windows::WindowSystem>(); }

// A null result makes Create stop before it instantiates anything.
engine::RectTransform* PopUpSystem::safeAreaRectTransform() {
    auto* canvas = Registry().ForceGet<Windows::MainUIWindows::StaticMainCanvas>();
    if (!canvas) {
        engine::Log::Error("PopUpSystem: there is no StaticMainCanvas to hold popups; the popup is not created");
        return nullptr;
    }
    return canvas->SafeAreaRectTransform();
}

// The pointers do not own the popups, and a popup destroys itself after closing, so use the list
// at once and do not store it.
std::vector<IPopUp*> PopUpSystem::popUps() const {
    std::vector<IPopUp*> found;
    for (const Windows::WindowRef& entry : Registry().Windows())
        if (auto* popUp = dynamic_cast<IPopUp*>(entry.get())) found.push_back(popUp);
    return found;
}

void PopUpSystem::HideAll(std::optional<float> delay, std::optional<float> duration) {
    // By index: a popup that is not active completes its disappearance at once.
    const auto& windows = Registry().Windows();
    // The size is read again on each pass, so the index stays in range even if a Disappear call
    // changes the list.
    for (size_t i = 0; i < windows.size(); ++i)
        if (auto* popUp = dynamic_cast<IPopUp*>(windows[i].get())) popUp->Disappear(delay, duration, false);
}

}  // namespace Pellora::Systems::PopUps
