/*
 * Runs a popup's life from pool to pool. Spawning resets it, OnPreAppear places it and records
 * where the drift starts, AppearProgress plays one tween sequence, and OnAppearingComplete hands
 * the object back. Leftover tweens are killed before each reset and each new placement, since they
 * would otherwise keep writing to the values just set.
 */
#include "game/ui/feedback/BaseFeedback.h"

#include <algorithm>
#include <random>

#include "engine/core/Log.h"
#include "engine/pool/ObjectPool.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UITweens.h"

ENGINE_REGISTER(Pellora::Systems::Feedback::BaseFeedback)

namespace Pellora::Systems::Feedback {

namespace {
bool CoinFlip() {
    // Seeded once and shared by all feedbacks.
    static std::mt19937 engine{std::random_device{}()};
    return std::bernoulli_distribution(0.5)(engine);
}
}  // namespace

void BaseFeedback::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("content", content);
    v("duration", duration);
    v("scale", scale);
    v("rotationAngle", rotationAngle);
    v("rotationRepeat", rotationRepeat);
    v("appearPosition", appearPosition);
    v("disappearAncOffset", disappearAncOffset);
    v("hasFadeOffDisappear", hasFadeOffDisappear);
}

void BaseFeedback::Initialize() {
    BaseWindow::Initialize();
    if (!content)
        engine::Log::Errorf("Feedback '{}' ({}): content is not set; nothing pops out", gameObject()->name(),
                            Type().fullName);
    SetDefaults();
}

// Virtual, so the reset on initialising, spawning and despawning includes a subclass's values.
// Zero scale keeps the content out of sight until the pop.
void BaseFeedback::SetDefaults() {
    if (engine::CanvasGroup* group = CanvasGroup()) group->alpha = 1;
    if (content) content->SetLocalScale(engine::Vector3{0});
}

void BaseFeedback::KillTaggedTweens() {
    if (content) engine::TweenManager::Current().Kill(Tag());
}

void BaseFeedback::OnSpawned() {
    KillTaggedTweens();
    SetDefaults();
}

void BaseFeedback::OnDespawned() {
    KillTaggedTweens();
    SetDefaults();
}

void BaseFeedback::OnPreAppear() {
    BaseWindow::OnPreAppear();
    KillTaggedTweens();
    // The sign stays flipped for the next use as well.
    if (CoinFlip()) rotationAngle = -rotationAngle;
    engine::RectTransform* rect = RectTransform();
    rect->SetPosition(appearPosition);
    // Setting the world position may leave a depth offset, so the anchored position is read back
    // and its z is cleared.
    engine::Vector3 anchored = rect->anchoredPosition3D();
    rect->SetAnchoredPosition3D({anchored.x, anchored.y, 0});
    appearAncPosition = rect->anchoredPosition();
    contentAncPosition = content && content.get() != rect ? content->anchoredPosition() : appearAncPosition;
}

engine::Routine BaseFeedback::AppearProgress() {
    if (!content) co_return;
    engine::TweenManager& tweens = engine::TweenManager::Current();
    // At least one swing, which keeps the division below from dividing by zero. With duration 0.25
    // and 5 repeats, a step lasts 0.05 seconds.
    int swings = std::max(rotationRepeat, 1);
    float step = duration / static_cast<float>(swings);
    engine::Sequence sequence = tweens.CreateSequence();
    sequence.Append(tweens.Scale(content.get(), scale, POP_DURATION).SetEase(engine::Ease::OutBack));
    // Inserted at a fixed time, 0.1 seconds in, so the first tilt overlaps the 0.25 second pop
    // instead of waiting for it.
    sequence.Insert(TILT_DELAY, tweens.RotateLocal(content.get(), {0, 0, rotationAngle}, step * 0.5f)
                                    .SetEase(engine::Ease::InOutSine));
    sequence.Append(tweens.RotateLocal(content.get(), {0, 0, -rotationAngle}, step)
                        .SetEase(engine::Ease::InOutSine)
                        .SetLoops(swings, engine::LoopType::Yoyo));
    engine::CanvasGroup* group = CanvasGroup();
    if (hasFadeOffDisappear) {
        // The drift and fade run alongside the wobble and outlast it: 5 steps of 0.05 plus 0.5
        // give 0.75 seconds.
        float drift = step * static_cast<float>(swings) + DRIFT_EXTRA;
        sequence.Join(engine::ui::MoveAnchored(content.get(), DisappearAncPosition(), drift).SetEase(engine::Ease::OutSine));
        if (group) sequence.Join(engine::ui::FadeAlpha(group, 0, drift));
    } else {
        sequence.Append(tweens.RotateLocal(content.get(), {0, 0, 0}, step * 0.5f).SetEase(engine::Ease::InOutSine));
        sequence.Append(tweens.Scale(content.get(), 0.0f, SHRINK_DURATION).SetEase(engine::Ease::InBack));
    }
    // The tag lets KillTaggedTweens stop the sequence when the instance is despawned or reused.
    sequence.SetId(Tag());
    co_await sequence;
}

void BaseFeedback::OnAppearingComplete() {
    // The base finishes its own work first, because the next call may put this object back in the
    // pool.
    BaseWindow::OnAppearingComplete();
    ReturnToPool();
}

void BaseFeedback::ReturnToPool() {
    engine::ObjectPool& pool = world().Module<engine::ObjectPool>();
    if (pool.IsSpawned(gameObject()))
        pool.Despawn(gameObject());
    else
        gameObject()->SetActive(false);  // placed by hand, not from the pool: out of sight all the same
}

}  // namespace Pellora::Systems::Feedback
