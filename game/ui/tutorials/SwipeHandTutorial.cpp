/*
 * Sweeps the hand between two anchored positions with a tween sequence that starts its successor
 * on completion. The loop has no end of its own: it stops when the tweens carrying the hand's tag
 * are killed, since a killed sequence never reaches its completion callback.
 */
#include "game/ui/tutorials/SwipeHandTutorial.h"

#include "engine/tween/TweenManager.h"
#include "engine/ui/UITweens.h"

ENGINE_REGISTER(Pellora::Systems::Tutorial::SwipeHandTutorial)

namespace Pellora::Systems::Tutorial {

void SwipeHandTutorial::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("rightTo", rightTo);
    v("leftTo", leftTo);
}

void SwipeHandTutorial::OnPreAppear() { BaseHandTutorial::OnPreAppear(); }

void SwipeHandTutorial::SetDefaults() {
    BaseHandTutorial::SetDefaults();
    if (handRectTransform) handRectTransform->SetAnchoredPosition({0, 0});
}

void SwipeHandTutorial::PlayTutorialAnimation(bool isFirst) {
    if (!handRectTransform || !handImage) return;
    KillTaggedTweens();
    engine::RectTransform* hand = handRectTransform.get();
    engine::Sequence seq = engine::TweenManager::Current().CreateSequence();
    if (isFirst) {
        hand->SetAnchoredPosition({0, 0});
        seq.Append(engine::ui::FadeAlpha(handImage.get(), 1, FADE_DURATION));
        // The first sweep starts from the centre, so it gets half the time: with the defaults, 0
        // to 200 in 0.5 s while the fade runs, then 200 to -160 in 1 s.
        seq.Join(engine::ui::MoveAnchored(hand, rightTo, duration * 0.5f).SetEase(ease));
    } else {
        seq.Append(engine::ui::MoveAnchored(hand, rightTo, duration).SetEase(ease));
    }
    seq.Append(engine::ui::MoveAnchored(hand, leftTo, duration).SetEase(ease));
    seq.SetId(Tag()).SetTarget(hand).OnComplete([this] { PlayTutorialAnimation(false); });
}

}  // namespace Pellora::Systems::Tutorial
