#pragma once
#include "engine/core/Fields.h"
#include "engine/pool/IPoolable.h"
#include "engine/tween/TweenId.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/feedback/IFeedback.h"
#include "game/ui/windows/BaseWindow.h"

namespace Pellora::Systems::Feedback {

// A feedback pops its content out where it was placed, wobbles it, then drifts and fades it (or
// shrinks it) and goes back to the object pool, all inside its appearance: it is never told to
// disappear. Every tween it runs is tagged with `content`, so one kill stops them all.
//
// Settings made with the setters stay on a pooled instance for its later uses; only what
// SetDefaults resets (alpha, content scale, and a subclass's own values) starts afresh.
class BaseFeedback : public Windows::BaseWindow, public IFeedback, public engine::IPoolable {
    ENGINE_OBJECT(BaseFeedback, Windows::BaseWindow, "Pellora.Systems.Feedback.BaseFeedback")
public:
    static constexpr float POP_DURATION = 0.25f;
    static constexpr float TILT_DELAY = 0.1f;
    static constexpr float DRIFT_EXTRA = 0.5f;
    static constexpr float SHRINK_DURATION = 0.25f;

    BaseFeedback() = default;
    void Describe(engine::FieldVisitor& v) override;

    float Duration() const final { return duration; }
    void SetDuration(float value) final { duration = value; }
    float Scale() const final { return scale; }
    void SetScale(float value) final { scale = value; }
    float RotationAngle() const final { return rotationAngle; }
    void SetRotationAngle(float value) final { rotationAngle = value; }
    int RotationRepeat() const final { return rotationRepeat; }
    void SetRotationRepeat(int value) final { rotationRepeat = value; }
    engine::Vector3 AppearPosition() const final { return appearPosition; }
    void SetAppearPosition(const engine::Vector3& value) final { appearPosition = value; }
    engine::Vector2 DisappearAncOffset() const final { return disappearAncOffset; }
    void SetDisappearAncOffset(const engine::Vector2& value) final { disappearAncOffset = value; }
    bool HasFadeOffDisappear() const final { return hasFadeOffDisappear; }
    void SetHasFadeOffDisappear(bool value) final { hasFadeOffDisappear = value; }

    /// The feedback's anchored position after it was placed.
    engine::Vector2 AppearAncPosition() const { return appearAncPosition; }
    /// Where the content drifts to: its anchored position when placed, plus the offset.
    engine::Vector2 DisappearAncPosition() const { return contentAncPosition + disappearAncOffset; }

    void OnSpawned() override;
    void OnDespawned() override;

    /// Authored: the animated part.
    engine::Ref<engine::RectTransform> content;
    float duration = 0.25f;
    float scale = 1;
    float rotationAngle = 30;
    int rotationRepeat = 5;
    engine::Vector3 appearPosition{0, 0, 0};
    engine::Vector2 disappearAncOffset{0, 50};
    bool hasFadeOffDisappear = true;

protected:
    void Initialize() override;
    void OnPreAppear() override;
    engine::Routine AppearProgress() override;
    void OnAppearingComplete() override;

    /// Alpha 1 and the content shrunk to nothing; subclasses add their own values.
    virtual void SetDefaults();
    /// Stops every tween tagged with the content.
    void KillTaggedTweens();
    engine::TweenId Tag() const { return engine::TweenId(content.get()); }

private:
    void ReturnToPool();

    engine::Vector2 appearAncPosition{0, 0};
    // The content's own anchored position when placed: the drift starts from there, which is the
    // feedback's position when the content is the feedback's own rectangle.
    engine::Vector2 contentAncPosition{0, 0};
};

}  // namespace Pellora::Systems::Feedback
