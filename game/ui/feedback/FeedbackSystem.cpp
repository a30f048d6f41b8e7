/*
 * Describes the template list and finds the default canvas on which feedbacks are placed.
 */
#include "game/ui/feedback/FeedbackSystem.h"

#include "game/ui/mainwindows/StaticMainCanvas.h"
#include "game/ui/windows/WindowSystem.h"

ENGINE_REGISTER(Pellora::Systems::Feedback::FeedbackSystem)

namespace Pellora::Systems::Feedback {

void FeedbackSystem::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("feedbackTemplates", feedbackTemplates);
}

engine::Canvas* FeedbackSystem::Canvas() {
    // Only a canvas that was found is remembered; while there is none, each call looks again.
    if (!canvas) {
        auto* main = Orvo::GetSystem<Windows::WindowSystem>()->Get<Windows::MainUIWindows::StaticMainCanvas>();
        if (main) canvas = main->Canvas();
    }
    return canvas.get();
}

}  // namespace Pellora::Systems::Feedback
