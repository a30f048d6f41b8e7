#pragma once
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/Orvo.h"
#include "game/framework/cameras/CameraSystem.h"
#include "game/ui/feedback/IFeedback.h"

namespace Pellora::Systems::Feedback {

/// Chaining setters: each returns the feedback it was given, and does nothing to an absent one
/// (a Create that found no template).
struct IFeedbackExtentions {
    /// At the world position of a UI rectangle.
    template <class F>
    static F* SetAppearPosition(F* feedback, const engine::RectTransform* appearRectTransform) {
        if (feedback && appearRectTransform) feedback->SetAppearPosition(appearRectTransform->position());
        return feedback;
    }
    /// Over a point of the gameplay camera's world.
    template <class F>
    static F* SetAppearPosition(F* feedback, const engine::Vector3& appearWorldPosition) {
        if (feedback)
            feedback->SetAppearPosition(
                Orvo::GetSystem<Cameras::CameraSystem>()->FromMainWorldPointToUIWorldPoint(appearWorldPosition));
        return feedback;
    }
    template <class F>
    static F* SetDisappearAncOffset(F* feedback, const engine::Vector2& offset) {
        if (feedback) feedback->SetDisappearAncOffset(offset);
        return feedback;
    }
    template <class F>
    static F* SetScale(F* feedback, float scale) {
        if (feedback) feedback->SetScale(scale);
        return feedback;
    }
    template <class F>
    static F* SetDuration(F* feedback, float duration) {
        if (feedback) feedback->SetDuration(duration);
        return feedback;
    }
    template <class F>
    static F* SetRotationAngle(F* feedback, float angle) {
        if (feedback) feedback->SetRotationAngle(angle);
        return feedback;
    }
    template <class F>
    static F* SetRotationRepeat(F* feedback, int loopTime) {
        if (feedback) feedback->SetRotationRepeat(loopTime);
        return feedback;
    }
    template <class F>
    static F* SetFadeOffOnDisappear(F* feedback, bool fade) {
        if (feedback) feedback->SetHasFadeOffDisappear(fade);
        return feedback;
    }
};

}  // namespace Pellora::Systems::Feedback
