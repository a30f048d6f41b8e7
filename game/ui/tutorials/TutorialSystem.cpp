/*
 * Answers where tutorials are placed and which ones are registered, asking the window system
 * afresh on each call rather than keeping its own list.
 */
#include "game/ui/tutorials/TutorialSystem.h"

#include "game/ui/mainwindows/StaticMainCanvas.h"

ENGINE_REGISTER(Pellora::Systems::Tutorial::TutorialSystem)

namespace Pellora::Systems::Tutorial {

void TutorialSystem::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("handTutorialTemplates", handTutorialTemplates);
}

engine::RectTransform* TutorialSystem::safeAreaRectTransform() {
    auto* canvas = Orvo::GetSystem<Windows::WindowSystem>()->ForceGet<Windows::MainUIWindows::StaticMainCanvas>();
    return canvas ? canvas->SafeAreaRectTransform() : nullptr;
}

// The cast goes through dynamic_cast because IWindow is a virtual base. Entries whose component
// was destroyed read as null and drop out here too.
std::vector<IHandTutorial*> TutorialSystem::handTutorials() const {
    std::vector<IHandTutorial*> out;
    for (const Windows::WindowRef& entry : Orvo::GetSystem<Windows::WindowSystem>()->Windows())
        if (auto* t = dynamic_cast<IHandTutorial*>(entry.get())) out.push_back(t);
    return out;
}

}  // namespace Pellora::Systems::Tutorial
