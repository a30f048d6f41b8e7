#pragma once
#include "engine/core/Math.h"
#include "game/ui/windows/IWindow.h"

namespace Pellora::Systems::Feedback {

/// A short-lived popup that plays its whole animation inside its appearance.
class IFeedback : public virtual Windows::IWindow {
public:
    /// Seconds of the whole wobble.
    virtual float Duration() const = 0;
    virtual void SetDuration(float duration) = 0;
    /// Scale the content pops to.
    virtual float Scale() const = 0;
    virtual void SetScale(float scale) = 0;
    /// Wobble angle in degrees about the screen normal.
    virtual float RotationAngle() const = 0;
    virtual void SetRotationAngle(float angle) = 0;
    /// Number of wobble swings.
    virtual int RotationRepeat() const = 0;
    virtual void SetRotationRepeat(int repeat) = 0;
    /// In the UI camera's world.
    virtual engine::Vector3 AppearPosition() const = 0;
    virtual void SetAppearPosition(const engine::Vector3& position) = 0;
    /// Drift while disappearing, in anchored units.
    virtual engine::Vector2 DisappearAncOffset() const = 0;
    virtual void SetDisappearAncOffset(const engine::Vector2& offset) = 0;
    /// Drift and fade at the end instead of shrinking.
    virtual bool HasFadeOffDisappear() const = 0;
    virtual void SetHasFadeOffDisappear(bool fade) = 0;
};

}  // namespace Pellora::Systems::Feedback
