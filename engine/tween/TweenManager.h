#pragma once
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/ParentPose.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenIndex.h"
#include "engine/tween/TweenSlots.h"

namespace engine {

class Transform;

/// Runs the world's tweens and sequences in the Tweens stage of the frame (after the late
/// per-frame calls). A tween made during that stage, by a callback, first advances in the next
/// frame; one made earlier in the frame advances in the same frame.
///
/// Transform tweens target the transform (their default id); a To() tween targets the object
/// given, if any. A tween whose target is destroyed ends quietly: no callbacks.
class TweenManager : public WorldModule {
public:
    static constexpr ModuleOrder kModuleOrder = ModuleOrder::Tweens;
    explicit TweenManager(World& world);
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;

    /// The current world's tween manager.
    static TweenManager& Current();

    /// Preallocates pools for this many tweens and sequences at once; past that the pools grow
    /// and a warning is logged (once per pool).
    void SetCapacity(int tweens, int sequences);
    /// The ease of tweens that set none (OutQuad unless changed).
    void SetDefaultEase(Ease ease) { defaultEase_ = ease; }
    Ease defaultEase() const { return defaultEase_; }

    // ---- transform tweens; the start value is read when the delay is over ----
    Tween Move(Transform* transform, const Vector3& to, float duration);
    Tween MoveAxis(Transform* transform, Axis axis, float to, float duration);
    Tween MoveX(Transform* t, float to, float duration) { return MoveAxis(t, Axis::X, to, duration); }
    Tween MoveY(Transform* t, float to, float duration) { return MoveAxis(t, Axis::Y, to, duration); }
    Tween MoveZ(Transform* t, float to, float duration) { return MoveAxis(t, Axis::Z, to, duration); }
    Tween MoveLocal(Transform* transform, const Vector3& to, float duration);
    Tween MoveLocalAxis(Transform* transform, Axis axis, float to, float duration);
    Tween MoveLocalX(Transform* t, float to, float duration) { return MoveLocalAxis(t, Axis::X, to, duration); }
    Tween MoveLocalY(Transform* t, float to, float duration) { return MoveLocalAxis(t, Axis::Y, to, duration); }
    Tween MoveLocalZ(Transform* t, float to, float duration) { return MoveLocalAxis(t, Axis::Z, to, duration); }
    /// To Euler degrees (applied Z, X, Y).
    Tween Rotate(Transform* transform, const Vector3& eulerDegrees, float duration, RotateMode mode = RotateMode::Shortest);
    Tween RotateLocal(Transform* transform, const Vector3& eulerDegrees, float duration, RotateMode mode = RotateMode::Shortest);
    /// Local scale.
    Tween Scale(Transform* transform, const Vector3& to, float duration);
    Tween Scale(Transform* transform, float uniform, float duration) { return Scale(transform, Vector3{uniform}, duration); }
    Tween ScaleAxis(Transform* transform, Axis axis, float to, float duration);
    Tween ScaleX(Transform* t, float to, float duration) { return ScaleAxis(t, Axis::X, to, duration); }
    Tween ScaleY(Transform* t, float to, float duration) { return ScaleAxis(t, Axis::Y, to, duration); }
    Tween ScaleZ(Transform* t, float to, float duration) { return ScaleAxis(t, Axis::Z, to, duration); }
    /// Shakes the local position around where it is at the start and puts it back at the end.
    /// `vibrato`: shake points over the whole duration; `randomness`: degrees (0..180) each point
    /// may turn off the line of the shake; `fadeOut`: the points shrink towards the end. Linear ease.
    Tween ShakePosition(Transform* transform, float duration, const Vector3& strength, int vibrato = 10,
                        float randomness = 90, bool fadeOut = true);
    Tween ShakePosition(Transform* transform, float duration, float strength = 1, int vibrato = 10,
                        float randomness = 90, bool fadeOut = true) {
        return ShakePosition(transform, duration, Vector3{strength}, vibrato, randomness, fadeOut);
    }
    /// Pushes the local scale by `punch` and springs back to where it was: `vibrato` swings over
    /// the duration; `elasticity` (0..1) is how far each swing goes past the start. Linear ease.
    Tween PunchScale(Transform* transform, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1);

    /// Any float, Vector2, Vector3 or Color through a getter and a setter. The getter is read at
    /// the start. With a `target`, the tween is found by it and ends quietly once it is destroyed:
    /// pass the object whose state the setter writes. Small lambdas (a pointer or two of capture)
    /// are stored without allocating.
    template <class T, class Get, class Set>
    Tween To(Get get, Set set, const T& end, float duration, const Object* target = nullptr);

    Sequence CreateSequence();

    // ---- kills; each returns how many tweens and sequences it ended ----
    /// Everything whose target or id is `targetOrId`.
    int Kill(TweenId targetOrId, bool complete = false);
    int KillById(TweenId id, bool complete = false);
    int KillByTarget(TweenId target, bool complete = false);
    int KillAll(bool complete = false);
    /// Something running has this target or id.
    bool IsTweening(TweenId targetOrId) const;

    /// Tweens alive (steps of sequences included) and sequences alive.
    size_t tweenCount() const { return tweensAlive_; }
    size_t sequenceCount() const { return sequencesAlive_; }
    size_t tweenCapacity() const { return tweens_.capacity(); }
    size_t sequenceCapacity() const { return sequences_.capacity(); }

    void Tweens(World& world) override;

private:
    template <class Self>
    friend class TweenControl;
    friend class Tween;
    friend class Sequence;
    using TweenSlot = tween_detail::TweenSlot;
    using SequenceSlot = tween_detail::SequenceSlot;
    using Core = tween_detail::Core;
    enum class EndKind { Complete, Kill, Quiet };

    Tween CreateCustom(const Vector4& end, float duration, const Object* target, std::function<Vector4()> get,
                       std::function<void(const Vector4&)> set);
    /// The slot of a new tween of a transform property, or kNone (logged) without a transform.
    uint32_t NewTransformTween(tween_detail::Property property, Transform* transform, float duration);
    Tween VectorTween(tween_detail::Property property, Transform* transform, const Vector3& to, float duration);
    Tween AxisTween(tween_detail::Property property, Transform* transform, Axis axis, float to, float duration);
    Tween RotationTween(tween_detail::Property property, Transform* transform, const Vector3& eulerDegrees,
                        float duration, RotateMode mode);
    uint32_t NewTween(tween_detail::Property property, Transform* transform, const Object* target, float duration,
                      const char* what);
    Tween HandleOf(uint32_t index) { return Tween(this, index, tweens_[index].generation); }

    static bool IsSequence(uint32_t handle) { return (handle & tween_detail::kSequenceBit) != 0; }
    Core& CoreOf(uint32_t handle);
    const Core& CoreOf(uint32_t handle) const;
    TweenSlot* LiveTween(uint32_t handle, uint32_t generation);
    SequenceSlot* OpenSequence(uint32_t handle, uint32_t generation, const char* what);
    bool IsActive(uint32_t handle, uint32_t generation) const;

    void Link(TweenIndex& index, tween_detail::Links Core::*links, uint32_t handle);
    void Unlink(TweenIndex& index, tween_detail::Links Core::*links, uint32_t handle);
    void SetId(uint32_t handle, TweenId id);
    void SetTarget(uint32_t handle, const Object* target);
    int KillIn(TweenIndex& index, tween_detail::Links Core::*links, uint64_t key, bool complete);
    std::vector<std::pair<uint32_t, uint32_t>>& AcquireScratch();
    void ReleaseScratch() { --scratchDepth_; }

    // Frame.
    bool Advance(uint32_t handle, float elapsed);
    bool AdvanceTween(uint32_t index, float elapsed);
    bool AdvanceSequence(uint32_t index, float elapsed);
    bool RunSteps(uint32_t index, float position);
    void StartTween(TweenSlot& tween);
    void Apply(TweenSlot& tween, float position);
    void ApplyFinal(TweenSlot& tween);
    float Progress(const TweenSlot& tween, float t) const;
    void Write(TweenSlot& tween, float progress);
    void Finish(uint32_t handle);
    void End(uint32_t handle, EndKind kind);
    void Release(uint32_t handle);
    static void Invoke(const TweenCallback& callback);

    // Sequence building.
    void AddStep(uint32_t sequence, uint32_t generation, Tween tween, float at, bool advanceEnd, const char* what);
    void AddCallbackStep(uint32_t sequence, uint32_t generation, float at, TweenCallback callback, const char* what);

    World& world_;
    tween_detail::SlotPool<TweenSlot> tweens_;
    tween_detail::SlotPool<SequenceSlot> sequences_;
    size_t tweenLimit_ = 0, sequenceLimit_ = 0;
    bool tweenLimitWarned_ = false, sequenceLimitWarned_ = false;
    size_t tweensAlive_ = 0, sequencesAlive_ = 0;
    // New entries wait in pending_ until the next Tweens stage, so the walk over active_ never
    // sees the list change under it.
    std::vector<uint32_t> pending_, active_;
    TweenIndex byId_, byTarget_;
    std::vector<std::vector<std::pair<uint32_t, uint32_t>>> scratch_;
    size_t scratchDepth_ = 0;
    Ease defaultEase_ = Ease::OutQuad;
    uint32_t nextSeed_ = 1;
    // World-space writes go through the parent's pose, kept while it stands: the pieces of a
    // stack turning together share one parent, so it is worked out once a frame.
    ParentPose parentPose_;
};

namespace tween_detail {
inline Vector4 Pack(float v) { return {v, 0, 0, 0}; }
inline Vector4 Pack(const Vector2& v) { return {v.x, v.y, 0, 0}; }
inline Vector4 Pack(const Vector3& v) { return {v.x, v.y, v.z, 0}; }
inline Vector4 Pack(const Color& c) { return {c.r, c.g, c.b, c.a}; }
template <class T>
T Unpack(const Vector4& v) {
    if constexpr (std::is_same_v<T, float>) return v.x;
    else if constexpr (std::is_same_v<T, Vector2>) return {v.x, v.y};
    else if constexpr (std::is_same_v<T, Vector3>) return {v.x, v.y, v.z};
    else return Color{v.x, v.y, v.z, v.w};
}
}  // namespace tween_detail

template <class T, class Get, class Set>
Tween TweenManager::To(Get get, Set set, const T& end, float duration, const Object* target) {
    static_assert(std::is_same_v<T, float> || std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
                      std::is_same_v<T, Color>,
                  "To() tweens float, Vector2, Vector3 or Color");
    return CreateCustom(
        tween_detail::Pack(end), duration, target,
        [get = std::move(get)]() { return tween_detail::Pack(static_cast<T>(get())); },
        [set = std::move(set)](const Vector4& v) { set(tween_detail::Unpack<T>(v)); });
}

}  // namespace engine
