/*
 * Implements the chained handle calls as thin checks in front of TweenManager, which holds the
 * slots. The handle's generation is compared with its slot, here or in the manager, so a stale
 * handle changes nothing; then the setting is written or the work passed on. Delay and loops are
 * refused once the tween is a step, because the sequence has counted them into its length.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace engine {

template <class Self>
bool TweenControl<Self>::IsActive() const {
    return manager_ && manager_->IsActive(handle_, generation_);
}

template <class Self>
bool TweenControl<Self>::IsPlaying() const {
    // started may be read only after IsActive, since the slot may already serve another tween.
    return IsActive() && manager_->CoreOf(handle_).started;
}

template <class Self>
Self& TweenControl<Self>::SetId(TweenId id) {
    if (IsActive()) manager_->SetId(handle_, id);
    return self();
}

template <class Self>
Self& TweenControl<Self>::SetDelay(float seconds) {
    if (!IsActive()) return self();
    auto& c = manager_->CoreOf(handle_);
    // Adding to a sequence has counted the delay into its length, and once merged the clock is
    // running, so a later change would upset the timing.
    if (c.started || c.owner != tween_detail::kNone || c.merged) {
        Log::Error("Tween.SetDelay: the tween has already started or belongs to a sequence; delay unchanged");
        return self();
    }
    if (!std::isfinite(seconds) || seconds < 0) {
        Log::Warningf("Tween.SetDelay: {} is not a time in seconds; using 0", seconds);
        seconds = 0;
    }
    c.delay = seconds;
    return self();
}

template <class Self>
Self& TweenControl<Self>::SetUpdate(bool unscaledTime) {
    // Only entries that Tweens advances itself read this; a step runs on its sequence's clock.
    if (IsActive()) manager_->CoreOf(handle_).unscaled = unscaledTime;
    return self();
}

template <class Self>
Self& TweenControl<Self>::OnStart(TweenCallback callback) {
    if (IsActive()) manager_->CoreOf(handle_).onStart = std::move(callback);
    return self();
}

template <class Self>
Self& TweenControl<Self>::OnComplete(TweenCallback callback) {
    if (IsActive()) manager_->CoreOf(handle_).onComplete = std::move(callback);
    return self();
}

template <class Self>
Self& TweenControl<Self>::OnKill(TweenCallback callback) {
    if (IsActive()) manager_->CoreOf(handle_).onKill = std::move(callback);
    return self();
}

template <class Self>
void TweenControl<Self>::Kill(bool complete) {
    if (!IsActive()) return;
    if (complete) manager_->Finish(handle_);
    else manager_->End(handle_, TweenManager::EndKind::Kill);
}

template <class Self>
Wait::Awaiter TweenControl<Self>::operator co_await() const {
    TweenManager* manager = manager_;
    // Copied by value, because the handle may be a temporary that is gone before the routine
    // resumes; a default handle counts as ended.
    uint32_t handle = handle_, generation = generation_;
    return Wait::Until([manager, handle, generation] { return !manager || !manager->IsActive(handle, generation); });
}

// The member templates are defined in this source file, so both users must be instantiated here.
template class TweenControl<Tween>;
template class TweenControl<Sequence>;

// ---------------------------------------------------------------- Tween

Tween& Tween::SetEase(Ease ease) {
    if (auto* t = manager_ ? manager_->LiveTween(handle_, generation_) : nullptr) {
        t->ease = ease;
        // Progress looks at this flag first, so a curve set earlier would otherwise still win.
        t->curveEase = false;
    }
    return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
    auto* t = manager_ ? manager_->LiveTween(handle_, generation_) : nullptr;
    if (!t) return *this;
    // An empty curve would store a key count of 0, which Progress reads as the sign to use the
    // slot's curve member instead.
    if (curve.empty()) {
        Log::Warning("Tween.SetEase: the curve has no keys; the ease is unchanged");
        return *this;
    }
    const auto& keys = curve.keys();
    if (keys.size() <= tween_detail::TweenSlot::kInlineCurveKeys) {
        std::copy(keys.begin(), keys.end(), t->curveKeys);
        t->curveKeyCount = static_cast<uint32_t>(keys.size());
    } else {
        t->curve = curve;
        t->curveKeyCount = 0;
    }
    t->curveEase = true;
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    auto* t = manager_ ? manager_->LiveTween(handle_, generation_) : nullptr;
    if (!t) return *this;
    // AddStep has already counted duration times loops into the sequence's length.
    if (t->owner != tween_detail::kNone) {
        Log::Error("Tween.SetLoops: the tween belongs to a sequence; loops are set before it is added");
        return *this;
    }
    if (loops == 0 || loops < -1) {
        Log::Warningf("Tween.SetLoops: {} loops; playing once", loops);
        loops = 1;
    }
    // AdvanceTween divides by twice the duration when looping forever, so 0 must not get through.
    if (loops == -1 && t->duration <= 0) {
        Log::Warning("Tween.SetLoops: a tween of no duration cannot loop forever; playing once");
        loops = 1;
    }
    t->loops = loops;
    t->loopType = type;
    return *this;
}

// ---------------------------------------------------------------- Sequence

Sequence& Sequence::Append(Tween tween) {
    if (!manager_) return *this;
    if (auto* s = manager_->OpenSequence(handle_, generation_, "Append"))
        manager_->AddStep(handle_, generation_, tween, s->duration, true, "Append");
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    if (!manager_) return *this;
    // Starts at lastStart and leaves it there: after an Append of 2 s and a Join of 3 s, both
    // start at 0 and the next Append starts at 3.
    if (auto* s = manager_->OpenSequence(handle_, generation_, "Join"))
        manager_->AddStep(handle_, generation_, tween, s->lastStart, false, "Join");
    return *this;
}

Sequence& Sequence::Insert(float time, Tween tween) {
    // No OpenSequence here, as no field is read first; AddStep makes the same check.
    if (manager_) manager_->AddStep(handle_, generation_, tween, time, true, "Insert");
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (!manager_) return *this;
    auto* s = manager_->OpenSequence(handle_, generation_, "AppendInterval");
    if (!s) return *this;
    if (!std::isfinite(seconds) || seconds < 0) {
        Log::Warningf("Sequence.AppendInterval: {} is not a time in seconds; nothing added", seconds);
        return *this;
    }
    // Only the length grows; with no step for it, AdvanceSequence waits out a trailing interval by
    // comparing position with duration.
    s->duration += seconds;
    return *this;
}

Sequence& Sequence::AppendCallback(TweenCallback callback) {
    if (!manager_) return *this;
    if (auto* s = manager_->OpenSequence(handle_, generation_, "AppendCallback"))
        manager_->AddCallbackStep(handle_, generation_, s->duration, std::move(callback), "AppendCallback");
    return *this;
}

Sequence& Sequence::InsertCallback(float time, TweenCallback callback) {
    if (manager_) manager_->AddCallbackStep(handle_, generation_, time, std::move(callback), "InsertCallback");
    return *this;
}

Sequence& Sequence::SetTarget(const Object* target) {
    if (IsActive()) manager_->SetTarget(handle_, target);
    return *this;
}

float Sequence::Duration() const {
    if (!IsActive()) return 0;
    return manager_->sequences_[handle_ & ~tween_detail::kSequenceBit].duration;
}

}  // namespace engine
