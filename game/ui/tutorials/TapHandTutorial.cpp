/*
 * Plays a tap as one tween sequence: the hand fades in, shrinks, grows back while a ring expands,
 * and fades out. Completion starts the next pass, which opens with a pause. The ring's fades are
 * started from callbacks inside the sequence.
 */
#include "game/ui/tutorials/TapHandTutorial.h"

#include "engine/tween/TweenManager.h"
#include "engine/ui/UITweens.h"

ENGINE_REGISTER(Pellora::Systems::Tutorial::TapHandTutorial)

namespace Pellora::Systems::Tutorial {

void TapHandTutorial::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("tapRectTransform", tapRectTransform);
    v("tapImage", tapImage);
}

void TapHandTutorial::SetDefaults() {
    BaseHandTutorial::SetDefaults();
    if (tapRectTransform) tapRectTransform->SetLocalScale(engine::Vector3{0});
}

void TapHandTutorial::PlayTutorialAnimation(bool isFirst) {
    if (!handRectTransform || !handImage || !tapRectTransform || !tapImage) return;
    KillTaggedTweens();
    // The ring was left at full scale by the previous pass, so each pass shrinks it again.
    tapRectTransform->SetLocalScale(engine::Vector3{0});
    engine::TweenManager& tweens = engine::TweenManager::Current();
    engine::RectTransform* hand = handRectTransform.get();
    engine::Sequence seq = tweens.CreateSequence();
    // The window stays where it is: tweening it onto its own place is the pause between taps.
    if (!isFirst) seq.Append(engine::ui::MoveAnchored(RectTransform(), {0, 0}, delayBetweenLoops));
    seq.Append(engine::ui::FadeAlpha(handImage.get(), 1, FADE_DURATION));
    seq.Append(tweens.Scale(hand, PRESSED_SCALE, duration).SetEase(ease).OnComplete([this] {
        // This fade is not part of the sequence, so it needs the tag itself for KillTaggedTweens
        // to reach it.
        engine::ui::FadeAlpha(tapImage.get(), 1, FADE_DURATION).SetId(Tag());
    }));
    seq.Append(tweens.Scale(hand, 1, duration).SetEase(ease));
    // The ring grows in 0.8 of the hand's return time. With a duration of 1 it starts fading at
    // 0.8 s of that step and is gone at 1.05 s, before the hand's own fade ends at 1.25 s.
    seq.Join(tweens.Scale(tapRectTransform.get(), 1, duration * PRESSED_SCALE).SetEase(ease).OnComplete([this] {
        engine::ui::FadeAlpha(tapImage.get(), 0, RING_FADE_OUT).SetId(Tag());
    }));
    seq.Append(engine::ui::FadeAlpha(handImage.get(), 0, RING_FADE_OUT));
    seq.SetId(Tag()).SetTarget(hand).OnComplete([this] { PlayTutorialAnimation(false); });
}

}  // namespace Pellora::Systems::Tutorial
