#pragma once
#include "engine/pool/IPoolable.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenId.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/tutorials/IHandTutorial.h"
#include "game/ui/windows/BaseWindow.h"

namespace Pellora::Systems::Levels::Events {
class LevelLoadedEvent;
class LevelUnloadedEvent;
}  // namespace Pellora::Systems::Levels::Events
namespace Pellora::Systems::Input {
class FirstInputEvent;
}

namespace Pellora::Systems::Tutorial {

// A hand tutorial taken from the object pool. Its appearance announces TutorialAppearingCompletedEvent
// (which opens touch input), fades it in over 0.15 s and loops the hand animation; the level's first
// accepted touch hides it and starts the game; once hidden it fades out over 0.15 s and goes back
// to the pool. Every tween it runs is tagged with the hand's transform, so one kill stops them all.
class BaseHandTutorial : public Windows::BaseWindow,
                         public IHandTutorial,
                         public engine::IPoolable,
                         public engine::IPointerDownHandler {
    ENGINE_OBJECT(BaseHandTutorial, Windows::BaseWindow, "Pellora.Systems.Tutorial.BaseHandTutorial")
public:
    static constexpr float FADE_DURATION = 0.15f;

    BaseHandTutorial() = default;
    void Describe(engine::FieldVisitor& v) override;
    void OnDestroy() override;

    void OnSpawned() final;
    void OnDespawned() final;
    void OnPointerDown(const engine::PointerEventData& data) final;

    /// Seconds of one hand stroke.
    float Duration() const { return duration; }
    /// Seconds of the pause before a repeated tap.
    float DelayBetweenLoops() const { return delayBetweenLoops; }
    engine::Ease Ease() const { return ease; }

    engine::Ref<engine::Image> handImage;
    engine::Ref<engine::RectTransform> handRectTransform;
    engine::Ref<engine::RectTransform> textRectTransform;
    engine::Ref<engine::Text> text;
    float duration = 1;
    float delayBetweenLoops = 0.5f;
    engine::Ease ease = engine::Ease::InOutSine;

protected:
    void Initialize() override;
    void OnPreAppear() override;
    void OnAppearingComplete() override;
    void OnDisappearingComplete() override;

    virtual void SetDefaults();
    /// Restarts the loop: after delayBetweenLoops when `delay`, else after the next frame.
    virtual void PlayAnimation(bool isFirst, bool delay);
    virtual void PlayTutorialAnimation(bool isFirst) = 0;

    /// Ends every tween tagged with the hand, without completing it.
    void KillTaggedTweens();
    /// The tag of every tween the tutorial runs.
    engine::TweenId Tag() const;

private:
    engine::Routine PlayAnimationAfter(float seconds, bool isFirst);
    void OnLevelLoaded(const Levels::Events::LevelLoadedEvent& e);
    void OnLevelUnloaded(const Levels::Events::LevelUnloadedEvent& e);
    void OnFirstInput(const Input::FirstInputEvent& e);
    void ReturnToPool();
};

}  // namespace Pellora::Systems::Tutorial
