#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/InlineFunction.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenId.h"

namespace engine {

class AnimationCurve;
class TweenManager;

// In place up to 32 bytes: a callback that captures two references is made without allocating.
using TweenCallback = InlineFunction<void()>;

enum class RotateMode : uint8_t {
    Shortest,  ///< the shortest way to the end orientation
    FullTurn,  ///< through the whole Euler difference: (0, 720, 0) from 0 is two whole turns
};
enum class LoopType : uint8_t {
    Restart,  ///< each loop starts again from the start value
    Yoyo,     ///< each loop plays the previous one backwards
};
enum class Axis : uint8_t { X, Y, Z };

namespace tween_detail {
constexpr uint32_t kNone = 0xffffffffu;
}

/// What tweens and sequences share. A handle is a cheap copy; once its tween has ended (completed,
/// killed or its target destroyed) every call on it does nothing and IsActive() reads false.
template <class Self>
class TweenControl {
public:
    /// True from creation until the end, whatever ends it.
    bool IsActive() const;
    /// Started (the delay is over) and not ended.
    bool IsPlaying() const;

    /// Default: the target (tweens) or none (sequences).
    Self& SetId(TweenId id);
    /// Seconds before the start (and OnStart); counted in the tween's own time.
    Self& SetDelay(float seconds);
    /// Real time instead of scaled game time: runs on while the time scale is 0.
    Self& SetUpdate(bool unscaledTime);
    /// After the delay, before the first change of the value.
    Self& OnStart(TweenCallback callback);
    Self& OnComplete(TweenCallback callback);
    /// Ended for any reason (after OnComplete when completed); not when its target was destroyed.
    Self& OnKill(TweenCallback callback);

    /// Ends it where it is; `complete` jumps to the end value and runs OnComplete first.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }

    /// `co_await tween` inside a routine: resumes once it has ended for any reason.
    Wait::Awaiter operator co_await() const;

protected:
    TweenControl() = default;
    TweenControl(TweenManager* manager, uint32_t handle, uint32_t generation)
        : manager_(manager), handle_(handle), generation_(generation) {}
    Self& self() { return static_cast<Self&>(*this); }

    TweenManager* manager_ = nullptr;
    uint32_t handle_ = tween_detail::kNone;
    uint32_t generation_ = 0;
};

/// One property of one target moving to an end value over a duration.
class Tween : public TweenControl<Tween> {
public:
    Tween() = default;

    Tween& SetEase(Ease ease);
    /// Normalised time (0..1) to progress: the value is start + (end - start) × curve(t), so a
    /// curve that comes back to 0 ends on the start value. The curve is copied.
    Tween& SetEase(const AnimationCurve& curve);
    /// `loops` plays in all (-1: forever); OnComplete runs after the last one.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);

private:
    friend class TweenManager;
    friend class Sequence;
    using TweenControl::TweenControl;
};

/// Tweens and callbacks on one timeline. Steps are added before the sequence first advances (the
/// Tweens stage of the frame it was made in); a step tween belongs to the sequence from then on:
/// kill-by-id and kill-by-target reach the sequence, not its steps, and killing the sequence ends
/// every step that has not ended.
class Sequence : public TweenControl<Sequence> {
public:
    Sequence() = default;

    /// After everything added so far.
    Sequence& Append(Tween tween);
    /// Starts together with the previous Append or Insert.
    Sequence& Join(Tween tween);
    /// At `time` seconds from the sequence's start.
    Sequence& Insert(float time, Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(TweenCallback callback);
    Sequence& InsertCallback(float time, TweenCallback callback);
    /// Kill-by-target finds it, and it ends quietly (no callbacks) once `target` is destroyed.
    Sequence& SetTarget(const Object* target);
    /// Seconds from start to end (delay excluded) with what has been added so far.
    float Duration() const;

private:
    friend class TweenManager;
    using TweenControl::TweenControl;
};

}  // namespace engine
