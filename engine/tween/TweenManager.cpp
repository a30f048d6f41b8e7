/*
 * Runs the tweens and sequences of a World. Factories fill a pooled slot and queue its handle in
 * pending_, where sequences are built, until Tweens moves the handle to active_ and advances it. A
 * tween reads its start value when its delay is over, then writes its value on each advance until
 * End. Sequences drive their own steps, which never enter active_. Ending raises the generation
 * and runs callbacks at once, but the slot goes back to the pool only in Tweens, so references
 * held across callbacks still point at the same entry.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Shake.h"

namespace engine {

using tween_detail::kNone;
using tween_detail::kSequenceBit;
using tween_detail::Links;
using tween_detail::Property;
using tween_detail::State;
using tween_detail::Step;

namespace {
constexpr size_t kDefaultTweens = 200;
constexpr size_t kDefaultSequences = 50;
constexpr size_t kStepsPerSequence = 8;

// NaN, infinity and negative values become 0, and a tween of 0 seconds completes on its first
// advance after the delay.
float CheckedSeconds(float seconds, const char* what, const char* name) {
    if (std::isfinite(seconds) && seconds >= 0) return seconds;
    Log::Warningf("{}: {} {} is not a time in seconds; using 0", what, name, seconds);
    return 0;
}
}  // namespace

TweenManager::TweenManager(World& world) : world_(world) {
    SetCapacity(static_cast<int>(kDefaultTweens), static_cast<int>(kDefaultSequences));
}

TweenManager::~TweenManager() = default;

TweenManager& TweenManager::Current() { return World::Current().Module<TweenManager>(); }

// Reserves the pools, the queues and both indexes ahead for this many entries; the defaults of 200
// and 50 make 250. The numbers are no cap: going past one only logs, once until the next call, and
// the pool grows.
void TweenManager::SetCapacity(int tweens, int sequences) {
    if (tweens < 0 || sequences < 0) {
        Log::Warningf("TweenManager.SetCapacity: negative capacity ({} tweens, {} sequences); using 0", tweens, sequences);
        tweens = std::max(tweens, 0);
        sequences = std::max(sequences, 0);
    }
    tweenLimit_ = static_cast<size_t>(tweens);
    sequenceLimit_ = static_cast<size_t>(sequences);
    tweenLimitWarned_ = sequenceLimitWarned_ = false;
    size_t oldSequences = sequences_.capacity();
    tweens_.Reserve(tweenLimit_);
    sequences_.Reserve(sequenceLimit_);
    for (size_t i = oldSequences; i < sequences_.capacity(); ++i)
        sequences_[static_cast<uint32_t>(i)].steps.reserve(kStepsPerSequence);
    size_t entries = tweenLimit_ + sequenceLimit_;
    pending_.reserve(entries);
    active_.reserve(entries);
    byId_.Reserve(entries);
    byTarget_.Reserve(entries);
}

// ---------------------------------------------------------------- slots and handles

TweenManager::Core& TweenManager::CoreOf(uint32_t handle) {
    // The sequence bit picks the pool and the rest is the index, so the two kinds share one handle
    // space. Callers rule out kNone first.
    if (IsSequence(handle)) return sequences_[handle & ~kSequenceBit];
    return tweens_[handle];
}

const TweenManager::Core& TweenManager::CoreOf(uint32_t handle) const {
    if (IsSequence(handle)) return sequences_[handle & ~kSequenceBit];
    return tweens_[handle];
}

// A tween whose target is destroyed reads as inactive at once, though its slot stays Alive until
// the next advance ends it. The generation test rejects handles to earlier users of the slot.
bool TweenManager::IsActive(uint32_t handle, uint32_t generation) const {
    if (handle == kNone) return false;
    const Core& c = CoreOf(handle);
    return c.generation == generation && c.Alive() && (!c.hasTarget || c.target);
}

// Unlike IsActive this ignores the target, so RunSteps can still hand a step without one to
// AdvanceTween, which ends it quietly.
TweenManager::TweenSlot* TweenManager::LiveTween(uint32_t handle, uint32_t generation) {
    if (handle == kNone || IsSequence(handle)) return nullptr;
    TweenSlot& t = tweens_[handle];
    return t.generation == generation && t.Alive() ? &t : nullptr;
}

TweenManager::SequenceSlot* TweenManager::OpenSequence(uint32_t handle, uint32_t generation, const char* what) {
    if (handle == kNone || !IsSequence(handle)) return nullptr;
    SequenceSlot& s = sequences_[handle & ~kSequenceBit];
    if (s.generation != generation || !s.Alive()) return nullptr;
    // Once merged, a sequence may be in the middle of RunSteps, and inserting would move the steps
    // it is walking over.
    if (s.merged) {
        Log::Errorf("Sequence.{}: the sequence has already started; steps are added before its first frame", what);
        return nullptr;
    }
    return &s;
}

// Takes a slot and resets what an earlier tween may have left in it. Release has cleared the
// callbacks and custom functions, and the generation must be kept, since it tells old handles from
// new ones. The caller fills in the end value afterwards.
uint32_t TweenManager::NewTween(Property property, Transform* transform, const Object* target, float duration,
                                const char* what) {
    bool grew = false;
    uint32_t index = tweens_.Acquire(grew);
    ++tweensAlive_;
    if (tweensAlive_ > tweenLimit_ && !tweenLimitWarned_) {
        tweenLimitWarned_ = true;
        Log::Warningf("TweenManager: more than {} tweens at once; the pool grows (raise SetCapacity)", tweenLimit_);
    }
    TweenSlot& t = tweens_[index];
    t.state = State::Waiting;
    t.unscaled = t.started = t.merged = false;
    t.delay = t.elapsed = 0;
    t.owner = kNone;
    t.hasTarget = target != nullptr;
    t.target.Reset(target);
    t.property = property;
    t.axis = Axis::X;
    t.rotateMode = RotateMode::Shortest;
    t.loopType = LoopType::Restart;
    t.ease = defaultEase_;
    t.curveEase = false;
    t.fadeOut = false;
    t.loops = 1;
    t.vibrato = 0;
    t.randomness = 0;
    t.seed = 0;
    t.duration = CheckedSeconds(duration, what, "duration");
    t.transform = transform;
    t.from = t.to = Vector4{0};
    t.strength = Vector3{0};
    // The keys must be in place before Link reads them. The id starts as the target's key, so
    // killing by either finds the tween; with no target both are 0 and nothing is linked.
    t.byTarget.key = TweenId(target).key();
    t.id.key = t.byTarget.key;
    Link(byTarget_, &Core::byTarget, index);
    Link(byId_, &Core::id, index);
    pending_.push_back(index);
    return index;
}

// Here the target serves lifetime and lookup; the value goes only through get and set. get runs
// once, at the start.
Tween TweenManager::CreateCustom(const Vector4& end, float duration, const Object* target,
                                 std::function<Vector4()> get, std::function<void(const Vector4&)> set) {
    uint32_t i = NewTween(Property::Custom, nullptr, target, duration, "TweenManager.To");
    TweenSlot& t = tweens_[i];
    t.to = end;
    t.get = std::move(get);
    t.set = std::move(set);
    return HandleOf(i);
}

namespace {
// The factory name of each transform property, as its warnings and errors name it.
constexpr const char* kFactoryNames[] = {
    "TweenManager.Move",          "TweenManager.MoveAxis",  "TweenManager.MoveLocal",
    "TweenManager.MoveLocalAxis", "TweenManager.Rotate",    "TweenManager.RotateLocal",
    "TweenManager.Scale",         "TweenManager.ScaleAxis", "TweenManager.ShakePosition",
    "TweenManager.PunchScale",
};
// The array is indexed by Property, so its order must follow the enum; the assertion checks only
// the count, and needs Custom to come right after the transform properties.
static_assert(std::size(kFactoryNames) == static_cast<size_t>(Property::Custom));
}  // namespace

uint32_t TweenManager::NewTransformTween(Property property, Transform* transform, float duration) {
    const char* name = kFactoryNames[static_cast<size_t>(property)];
    if (!transform) {
        Log::Errorf("{}: no transform given; no tween made", name);
        return kNone;
    }
    // The transform is passed twice: as what Write changes and as the target whose destruction
    // ends the tween.
    return NewTween(property, transform, transform, duration, name);
}

Tween TweenManager::VectorTween(Property property, Transform* transform, const Vector3& to, float duration) {
    uint32_t i = NewTransformTween(property, transform, duration);
    if (i == kNone) return {};
    tweens_[i].to = Vector4(to, 0);
    return HandleOf(i);
}

Tween TweenManager::Move(Transform* transform, const Vector3& to, float duration) {
    return VectorTween(Property::Position, transform, to, duration);
}

Tween TweenManager::MoveAxis(Transform* transform, Axis axis, float to, float duration) {
    return AxisTween(Property::PositionAxis, transform, axis, to, duration);
}

Tween TweenManager::MoveLocal(Transform* transform, const Vector3& to, float duration) {
    return VectorTween(Property::LocalPosition, transform, to, duration);
}

Tween TweenManager::MoveLocalAxis(Transform* transform, Axis axis, float to, float duration) {
    return AxisTween(Property::LocalPositionAxis, transform, axis, to, duration);
}

Tween TweenManager::Rotate(Transform* transform, const Vector3& eulerDegrees, float duration,
                           RotateMode mode) {
    return RotationTween(Property::Rotation, transform, eulerDegrees, duration, mode);
}

Tween TweenManager::RotateLocal(Transform* transform, const Vector3& eulerDegrees, float duration,
                                RotateMode mode) {
    return RotationTween(Property::LocalRotation, transform, eulerDegrees, duration, mode);
}

Tween TweenManager::Scale(Transform* transform, const Vector3& to, float duration) {
    return VectorTween(Property::LocalScale, transform, to, duration);
}

Tween TweenManager::ScaleAxis(Transform* transform, Axis axis, float to, float duration) {
    return AxisTween(Property::LocalScaleAxis, transform, axis, to, duration);
}

Tween TweenManager::AxisTween(Property property, Transform* transform, Axis axis, float to, float duration) {
    uint32_t i = NewTransformTween(property, transform, duration);
    if (i == kNone) return {};
    TweenSlot* t = &tweens_[i];
    t->axis = axis;
    // Only x carries the value, whatever the axis; Write puts it into the component chosen by
    // axis.
    t->to.x = to;
    return HandleOf(i);
}

Tween TweenManager::RotationTween(Property property, Transform* transform, const Vector3& eulerDegrees,
                                  float duration, RotateMode mode) {
    uint32_t i = NewTransformTween(property, transform, duration);
    if (i == kNone) return {};
    TweenSlot* t = &tweens_[i];
    t->rotateMode = mode;
    // These stay Euler degrees until StartTween, which turns them into a quaternion for
    // RotateMode::Shortest.
    t->to = Vector4(eulerDegrees, 0);
    return HandleOf(i);
}

Tween TweenManager::ShakePosition(Transform* transform, float duration, const Vector3& strength, int vibrato,
                                  float randomness, bool fadeOut) {
    uint32_t i = NewTransformTween(Property::ShakePosition, transform, duration);
    if (i == kNone) return {};
    TweenSlot* t = &tweens_[i];
    t->ease = Ease::Linear;
    t->strength = strength;
    t->vibrato = vibrato;
    t->randomness = randomness;
    t->fadeOut = fadeOut;
    // Each shake takes the next seed, so two started together do not share a path.
    t->seed = nextSeed_++;
    return HandleOf(i);
}

Tween TweenManager::PunchScale(Transform* transform, const Vector3& punch, float duration, int vibrato,
                               float elasticity) {
    uint32_t i = NewTransformTween(Property::PunchScale, transform, duration);
    if (i == kNone) return {};
    TweenSlot* t = &tweens_[i];
    t->ease = Ease::Linear;
    // The punch shares the shake's fields: strength holds the size and randomness holds the
    // elasticity, as Write reads them.
    t->strength = punch;
    t->vibrato = vibrato;
    t->randomness = elasticity;
    return HandleOf(i);
}

Sequence TweenManager::CreateSequence() {
    bool grew = false;
    uint32_t index = sequences_.Acquire(grew);
    ++sequencesAlive_;
    if (sequencesAlive_ > sequenceLimit_ && !sequenceLimitWarned_) {
        sequenceLimitWarned_ = true;
        Log::Warningf("TweenManager: more than {} sequences at once; the pool grows (raise SetCapacity)", sequenceLimit_);
    }
    SequenceSlot& s = sequences_[index];
    s.state = State::Waiting;
    s.unscaled = s.started = s.merged = s.hasTarget = false;
    s.delay = s.elapsed = 0;
    s.owner = kNone;
    s.target.Reset();
    s.id.key = s.byTarget.key = 0;
    s.steps.clear();
    s.duration = s.lastStart = 0;
    s.remaining = 0;
    uint32_t handle = index | kSequenceBit;
    pending_.push_back(handle);
    return Sequence(this, handle, s.generation);
}

// ---------------------------------------------------------------- index

void TweenManager::Link(TweenIndex& index, Links Core::*links, uint32_t handle) {
    // Pushes the entry at the front, so each list runs from newest to oldest: A then B under one
    // key gives head B, B.next = A and A.prev = B.
    Links& l = CoreOf(handle).*links;
    l.prev = kNone;
    l.next = kNone;
    if (!l.key) return;
    uint32_t head = index.Find(l.key);
    l.next = head;
    if (head != kNone) (CoreOf(head).*links).prev = handle;
    index.Set(l.key, handle);
}

// The first entry of a list hands the head to its successor, and the last one left removes the
// key. Clearing the key makes a second call do nothing, as when End reaches a step that AddStep
// has unlinked.
void TweenManager::Unlink(TweenIndex& index, Links Core::*links, uint32_t handle) {
    Links& l = CoreOf(handle).*links;
    if (!l.key) return;
    if (l.prev != kNone) (CoreOf(l.prev).*links).next = l.next;
    else if (l.next != kNone) index.Set(l.key, l.next);
    else index.Erase(l.key);
    if (l.next != kNone) (CoreOf(l.next).*links).prev = l.prev;
    l.prev = l.next = kNone;
    l.key = 0;
}

void TweenManager::SetId(uint32_t handle, TweenId id) {
    Core& c = CoreOf(handle);
    if (c.owner != kNone) return;  // a step is reached through its sequence
    Unlink(byId_, &Core::id, handle);
    c.id.key = id.key();
    Link(byId_, &Core::id, handle);
}

void TweenManager::SetTarget(uint32_t handle, const Object* target) {
    Core& c = CoreOf(handle);
    Unlink(byTarget_, &Core::byTarget, handle);
    c.hasTarget = target != nullptr;
    c.target.Reset(target);
    c.byTarget.key = TweenId(target).key();
    Link(byTarget_, &Core::byTarget, handle);
}

std::vector<std::pair<uint32_t, uint32_t>>& TweenManager::AcquireScratch() {
    // Callbacks run while a list is being walked may start another kill; each nesting level gets
    // its own list, which is kept for reuse.
    if (scratchDepth_ == scratch_.size()) scratch_.emplace_back().reserve(16);
    auto& list = scratch_[scratchDepth_++];
    list.clear();
    return list;
}

// Callbacks of the ended entries may make or kill others under the same key, so the matches are
// gathered first; a kill then reaches exactly what ran when it was called.
int TweenManager::KillIn(TweenIndex& index, Links Core::*links, uint64_t key, bool complete) {
    uint32_t head = index.Find(key);
    if (head == kNone) return 0;
    auto& found = AcquireScratch();
    for (uint32_t h = head; h != kNone; h = (CoreOf(h).*links).next) found.emplace_back(h, CoreOf(h).generation);
    int killed = 0;
    for (size_t i = found.size(); i-- > 0;) {  // oldest first
        auto [h, generation] = found[i];
        Core& c = CoreOf(h);
        if (c.generation != generation || !c.Alive()) continue;
        if (complete) Finish(h);
        else End(h, EndKind::Kill);
        ++killed;
    }
    ReleaseScratch();
    return killed;
}

int TweenManager::KillById(TweenId id, bool complete) { return KillIn(byId_, &Core::id, id.key(), complete); }

int TweenManager::KillByTarget(TweenId target, bool complete) {
    return KillIn(byTarget_, &Core::byTarget, target.key(), complete);
}

// A tween whose id is its target's key is in both indexes, yet counts once, as ending it unlinks
// it from both.
int TweenManager::Kill(TweenId targetOrId, bool complete) {
    return KillById(targetOrId, complete) + KillByTarget(targetOrId, complete);
}

int TweenManager::KillAll(bool complete) {
    // The handles are copied first because callbacks may add to pending_ during the walk. Steps
    // are skipped, as ending their sequence ends them.
    auto& found = AcquireScratch();
    for (uint32_t h : active_) found.emplace_back(h, CoreOf(h).generation);
    for (uint32_t h : pending_) found.emplace_back(h, CoreOf(h).generation);
    int killed = 0;
    for (auto [h, generation] : found) {
        Core& c = CoreOf(h);
        if (c.generation != generation || !c.Alive() || c.owner != kNone) continue;
        if (complete) Finish(h);
        else End(h, EndKind::Kill);
        ++killed;
    }
    ReleaseScratch();
    return killed;
}

// Asks IsActive of each match, so a tween whose target has gone does not count. Steps are not
// found by their own keys, since AddStep unlinked them.
bool TweenManager::IsTweening(TweenId targetOrId) const {
    uint64_t key = targetOrId.key();
    for (const TweenIndex* index : {&byId_, &byTarget_}) {
        bool byId = index == &byId_;
        for (uint32_t h = index->Find(key); h != kNone;) {
            const Core& c = CoreOf(h);
            if (IsActive(h, c.generation)) return true;
            h = byId ? c.id.next : c.byTarget.next;
        }
    }
    return false;
}

// ---------------------------------------------------------------- frame

void TweenManager::Tweens(World& world) {
    // One frame in three passes: take in the pending entries, advance the active ones, then
    // release what has ended. Entries made by callbacks in the second pass land in pending_ and
    // wait for the next call. Releasing last keeps a slot from being reused while active_ still
    // holds its handle.
    const TimeState& time = world.time();
    for (uint32_t h : pending_) {
        Core& c = CoreOf(h);
        // Ownership is tested before Ended, because Release of the sequence frees its steps;
        // releasing one here as well would return the slot twice.
        if (c.state == State::Free || c.owner != kNone) continue;  // steps are driven by their sequence
        if (c.state == State::Ended) {
            Release(h);
            continue;
        }
        c.merged = true;
        active_.push_back(h);
    }
    pending_.clear();

    size_t n = active_.size();
    for (size_t i = 0; i < n; ++i) {
        uint32_t h = active_[i];
        Core& c = CoreOf(h);
        if (!c.Alive()) continue;
        Advance(h, c.elapsed + (c.unscaled ? time.unscaledDeltaTime : time.deltaTime));
    }

    size_t kept = 0;
    for (uint32_t h : active_) {
        State s = CoreOf(h).state;
        if (s == State::Ended) Release(h);
        else if (s != State::Free) active_[kept++] = h;
    }
    active_.resize(kept);
}

bool TweenManager::Advance(uint32_t handle, float elapsed) {
    return IsSequence(handle) ? AdvanceSequence(handle & ~kSequenceBit, elapsed) : AdvanceTween(handle, elapsed);
}

// elapsed is the new total, not an increment: Tweens adds the frame time, and RunSteps passes the
// time since the step's start, which is infinity when finishing. True means still running.
bool TweenManager::AdvanceTween(uint32_t index, float elapsed) {
    TweenSlot& t = tweens_[index];
    if (t.hasTarget && !t.target) {
        End(index, EndKind::Quiet);
        return false;
    }
    // OnStart may kill the tween, which raises the generation; without the comparison, the value
    // would still be written after the end.
    uint32_t generation = t.generation;
    t.elapsed = elapsed;
    if (!t.started) {
        if (elapsed < t.delay) return true;
        StartTween(t);
        if (t.generation != generation) return false;
    }
    float position = elapsed - t.delay;
    if (t.loops < 0 && position >= 2 * t.duration) {
        // Forever loops drop whole there-and-back cycles, so their clock keeps its precision.
        float cycle = 2 * t.duration;
        // Dropping two loops at a time keeps the yoyo direction: with duration 2 and position 9.5,
        // floor(9.5 / 4) is 2, so 8 goes and 1.5 is left.
        float drop = cycle * std::floor(position / cycle);
        t.elapsed -= drop;
        position -= drop;
    }
    if (t.loops >= 0 && position >= t.duration * static_cast<float>(t.loops)) {
        ApplyFinal(t);
        End(index, EndKind::Complete);
        return false;
    }
    Apply(t, position);
    return true;
}

// Reading the start value this late lets a step begin where the steps before it left the target.
// OnStart runs last, when the start value is already held, so a change it makes to the target does
// not move the start.
void TweenManager::StartTween(TweenSlot& t) {
    t.started = true;
    t.state = State::Playing;
    Transform* tr = t.transform;
    switch (t.property) {
        case Property::Position: t.from = Vector4(tr->position(), 0); break;
        case Property::PositionAxis: t.from.x = tr->position()[static_cast<int>(t.axis)]; break;
        case Property::LocalPosition: t.from = Vector4(tr->localPosition(), 0); break;
        case Property::LocalPositionAxis: t.from.x = tr->localPosition()[static_cast<int>(t.axis)]; break;
        case Property::Rotation:
        case Property::LocalRotation: {
            bool world = t.property == Property::Rotation;
            if (t.rotateMode == RotateMode::FullTurn) {
                t.from = Vector4(world ? tr->eulerAngles() : tr->localEulerAngles(), 0);
            } else {
                // The quaternions are kept as x, y, z, w, and to is overwritten, so this must run
                // only once; started sees to that.
                Quaternion q = world ? tr->rotation() : tr->localRotation();
                Quaternion end = math::Euler(Vector3(t.to));
                t.from = Vector4(q.x, q.y, q.z, q.w);
                t.to = Vector4(end.x, end.y, end.z, end.w);
            }
            break;
        }
        case Property::LocalScale: t.from = Vector4(tr->localScale(), 0); break;
        case Property::LocalScaleAxis: t.from.x = tr->localScale()[static_cast<int>(t.axis)]; break;
        case Property::ShakePosition: t.from = Vector4(tr->localPosition(), 0); break;
        case Property::PunchScale: t.from = Vector4(tr->localScale(), 0); break;
        case Property::Custom:
            // Without a getter the start equals the end, so set gets the end value throughout.
            t.from = t.to;
            if (t.get) World::Guard([&] { t.from = t.get(); });
            break;
    }
    Invoke(t.onStart);
}

float TweenManager::Progress(const TweenSlot& t, float u) const {
    if (!t.curveEase) return Evaluate(t.ease, u);
    // A nonzero key count means the keys lie in the slot; 0 means the curve was too long for that
    // and lies in t.curve.
    return t.curveKeyCount ? AnimationCurve::Evaluate(t.curveKeys, t.curveKeyCount, u) : t.curve.Evaluate(u);
}

void TweenManager::Apply(TweenSlot& t, float position) {
    float u = 1;
    if (t.duration > 0) {
        const float loops = position / t.duration;
        // Inside the first loop (most tweens play one) the whole loops are +0, with no floor to take.
        if (loops > 0.0f && loops < 1.0f) {
            u = loops;
        } else {
            // With duration 2, position 5 gives 2.5 loops and u = 0.5; in a yoyo, position 3.5
            // gives 1.75, so loop 1 runs backwards and u = 0.25.
            float loop = std::floor(loops);
            u = loops - loop;
            if (t.loopType == LoopType::Yoyo && static_cast<long long>(loop) % 2 == 1) u = 1 - u;
        }
    }
    Write(t, Progress(t, u));
}

void TweenManager::ApplyFinal(TweenSlot& t) {
    // An even number of yoyo loops ends on the start value: 2 loops go there and back, so progress
    // is taken at 0.
    bool backAtStart = t.loopType == LoopType::Yoyo && t.loops > 0 && t.loops % 2 == 0;
    Write(t, Progress(t, backAtStart ? 0.0f : 1.0f));
}

// p may leave 0..1 with back, elastic or a curve, and the mixing then goes past the ends. The axis
// cases read the current vector first and change one component, so tweens of other axes on the
// same transform can run alongside.
void TweenManager::Write(TweenSlot& t, float p) {
    Transform* tr = t.transform;
    auto mix3 = [&] { return Vector3(t.from) + (Vector3(t.to) - Vector3(t.from)) * p; };
    float mixed = t.from.x + (t.to.x - t.from.x) * p;
    int axis = static_cast<int>(t.axis);
    switch (t.property) {
        case Property::Position: parentPose_.SetPosition(*tr, mix3()); break;
        case Property::PositionAxis: {
            Vector3 v = tr->position();
            v[axis] = mixed;
            parentPose_.SetPosition(*tr, v);
            break;
        }
        case Property::LocalPosition: tr->SetLocalPosition(mix3()); break;
        case Property::LocalPositionAxis: {
            Vector3 v = tr->localPosition();
            v[axis] = mixed;
            tr->SetLocalPosition(v);
            break;
        }
        case Property::Rotation:
        case Property::LocalRotation: {
            Quaternion q;
            if (t.rotateMode == RotateMode::FullTurn) {
                // Mixing degrees keeps whole turns: 0 to 720 at p = 0.25 is 180.
                q = math::Euler(mix3());
            } else {
                // The constructor takes w first, unlike the stored order. glm::slerp takes the
                // shorter way round.
                Quaternion a(t.from.w, t.from.x, t.from.y, t.from.z), b(t.to.w, t.to.x, t.to.y, t.to.z);
                q = glm::normalize(glm::slerp(a, b, p));
            }
            if (t.property == Property::Rotation) parentPose_.SetRotation(*tr, q);
            else tr->SetLocalRotation(q);
            break;
        }
        case Property::LocalScale: tr->SetLocalScale(mix3()); break;
        case Property::LocalScaleAxis: {
            Vector3 v = tr->localScale();
            v[axis] = mixed;
            tr->SetLocalScale(v);
            break;
        }
        case Property::ShakePosition:
            tr->SetLocalPosition(Vector3(t.from) + ShakeOffset(p, t.strength, t.vibrato, t.randomness, t.fadeOut, t.seed));
            break;
        case Property::PunchScale:
            tr->SetLocalScale(Vector3(t.from) + PunchOffset(p, t.strength, t.vibrato, t.randomness));
            break;
        case Property::Custom:
            if (t.set) World::Guard([&] { t.set(t.from + (t.to - t.from) * p); });
            break;
    }
}

bool TweenManager::AdvanceSequence(uint32_t index, float elapsed) {
    SequenceSlot& s = sequences_[index];
    uint32_t handle = index | kSequenceBit;
    if (s.hasTarget && !s.target) {
        End(handle, EndKind::Quiet);
        return false;
    }
    uint32_t generation = s.generation;
    s.elapsed = elapsed;
    if (!s.started) {
        if (elapsed < s.delay) return true;
        s.started = true;
        s.state = State::Playing;
        Invoke(s.onStart);
        if (s.generation != generation) return false;
    }
    float position = elapsed - s.delay;
    if (!RunSteps(index, position)) return false;
    // Having no steps left is not enough to end: a 1 s tween followed by a 2 s interval has
    // remaining at 0 after 1 s, yet the sequence ends at 3.
    if (s.remaining == 0 && position >= s.duration) {
        End(handle, EndKind::Complete);
        return false;
    }
    return true;
}

// Steps are kept in start order (AddStep inserts in place), so a frame that spans several steps
// completes the earlier ones before later ones read their start values.
bool TweenManager::RunSteps(uint32_t index, float position) {
    // A step receives the time since its own start, so a frame that reaches 2.3 gives a step at 2
    // its 0.3 s and no time is lost between steps.
    SequenceSlot& s = sequences_[index];
    uint32_t generation = s.generation;
    for (Step& step : s.steps) {
        if (step.done) continue;
        if (step.at > position) break;
        if (step.tween == kNone) {
            // Marked done and counted before the callback, which may kill or complete the sequence
            // and so come back to these steps.
            step.done = true;
            --s.remaining;
            Invoke(step.callback);
        } else if (!LiveTween(step.tween, step.generation) || !AdvanceTween(step.tween, position - step.at)) {
            step.done = true;
            --s.remaining;
        }
        if (s.generation != generation) return false;
    }
    return true;
}

// Jumps to the end but still goes through the start, since OnStart is due and shakes, punches and
// curves need the start value.
void TweenManager::Finish(uint32_t handle) {
    Core& c = CoreOf(handle);
    uint32_t generation = c.generation;
    if (IsSequence(handle)) {
        uint32_t index = handle & ~kSequenceBit;
        SequenceSlot& s = sequences_[index];
        s.merged = true;  // no steps added from the callbacks below
        if (!s.started) {
            s.started = true;
            s.state = State::Playing;
            Invoke(s.onStart);
            if (s.generation != generation) return;
        }
        // Infinity lies past every start and every length, so the remaining steps complete in
        // start order.
        if (!RunSteps(index, std::numeric_limits<float>::infinity())) return;
        End(handle, EndKind::Complete);
        return;
    }
    TweenSlot& t = tweens_[handle];
    if (t.hasTarget && !t.target) {
        End(handle, EndKind::Quiet);
        return;
    }
    if (!t.started) {
        StartTween(t);
        if (t.generation != generation) return;
    }
    ApplyFinal(t);
    End(handle, EndKind::Complete);
}

// State, generation and links change before any callback runs, so a callback that kills this entry
// again gets no further than the Alive check, and one that kills by the same key does not find it.
// The callbacks stay in the slot until Release, so they can still be invoked at the end.
void TweenManager::End(uint32_t handle, EndKind kind) {
    Core& c = CoreOf(handle);
    if (!c.Alive()) return;
    c.state = State::Ended;
    ++c.generation;
    Unlink(byId_, &Core::id, handle);
    Unlink(byTarget_, &Core::byTarget, handle);
    if (IsSequence(handle)) {
        --sequencesAlive_;
        SequenceSlot& s = sequences_[handle & ~kSequenceBit];
        for (Step& step : s.steps) {
            if (step.done) continue;
            step.done = true;
            // A step that has not finished is killed without completing, so its value stays where
            // it is.
            if (step.tween != kNone && LiveTween(step.tween, step.generation))
                End(step.tween, kind == EndKind::Quiet ? EndKind::Quiet : EndKind::Kill);
        }
        s.remaining = 0;
    } else {
        --tweensAlive_;
    }
    if (kind == EndKind::Quiet) return;
    if (kind == EndKind::Complete) Invoke(c.onComplete);
    Invoke(c.onKill);
}

void TweenManager::Release(uint32_t handle) {
    Core& c = CoreOf(handle);
    c.state = State::Free;
    c.owner = kNone;
    c.target.Reset();
    c.onStart = nullptr;
    c.onComplete = nullptr;
    c.onKill = nullptr;
    if (IsSequence(handle)) {
        uint32_t index = handle & ~kSequenceBit;
        SequenceSlot& s = sequences_[index];
        // Step tweens never enter active_, so their slots go back together with the sequence.
        for (Step& step : s.steps)
            if (step.tween != kNone && tweens_[step.tween].owner == index) Release(step.tween);
        s.steps.clear();
        sequences_.Release(index);
    } else {
        TweenSlot& t = tweens_[handle];
        t.get = nullptr;
        t.set = nullptr;
        tweens_.Release(handle);
    }
}

void TweenManager::Invoke(const TweenCallback& callback) {
    if (callback) World::Guard([&] { callback(); });
}

// ---------------------------------------------------------------- sequence building

void TweenManager::AddStep(uint32_t sequence, uint32_t generation, Tween tween, float at, bool advanceEnd,
                           const char* what) {
    // Hands a pending tween over to the sequence: it leaves both indexes and is advanced by
    // RunSteps from then on. A refused tween is left as it was.
    SequenceSlot* s = OpenSequence(sequence, generation, what);
    if (!s) return;
    TweenSlot* t = LiveTween(tween.handle_, tween.generation_);
    if (!t || tween.manager_ != this) {
        Log::Errorf("Sequence.{}: the tween has ended or belongs to another world; not added", what);
        return;
    }
    // A merged tween is already in active_ and would be advanced twice.
    if (t->owner != kNone || t->merged) {
        Log::Errorf("Sequence.{}: the tween already runs on its own or in a sequence; not added", what);
        return;
    }
    if (t->loops < 0) {
        Log::Errorf("Sequence.{}: a tween that loops forever never ends a sequence; not added", what);
        return;
    }
    if (!std::isfinite(at) || at < 0) {
        Log::Warningf("Sequence.{}: time {} is not a time in seconds; using 0", what, at);
        at = 0;
    }
    uint32_t seqIndex = sequence & ~kSequenceBit;
    t->owner = seqIndex;
    Unlink(byId_, &Core::id, tween.handle_);
    Unlink(byTarget_, &Core::byTarget, tween.handle_);
    // A delay of 0.5, a duration of 2 and 3 loops span 6.5 s; added at 1, the step stretches the
    // sequence to at least 7.5.
    float span = t->delay + t->duration * static_cast<float>(t->loops);
    s->duration = std::max(s->duration, at + span);
    if (advanceEnd) s->lastStart = at;
    Step step;
    step.at = at;
    step.tween = tween.handle_;
    step.generation = tween.generation_;
    // upper_bound places the step after those with the same start, so equal times run in the order
    // they were added.
    auto pos = std::upper_bound(s->steps.begin(), s->steps.end(), at, [](float a, const Step& st) { return a < st.at; });
    s->steps.insert(pos, std::move(step));
    ++s->remaining;
}

// With no tween in the step, RunSteps takes it as a callback. lastStart stays as it was, so a Join
// after it still lines up with the previous tween. A callback may lie beyond the last tween, and
// the duration then grows to reach it.
void TweenManager::AddCallbackStep(uint32_t sequence, uint32_t generation, float at, TweenCallback callback,
                                   const char* what) {
    SequenceSlot* s = OpenSequence(sequence, generation, what);
    if (!s) return;
    if (!std::isfinite(at) || at < 0) {
        Log::Warningf("Sequence.{}: time {} is not a time in seconds; using 0", what, at);
        at = 0;
    }
    s->duration = std::max(s->duration, at);
    Step step;
    step.at = at;
    step.callback = std::move(callback);
    auto pos = std::upper_bound(s->steps.begin(), s->steps.end(), at, [](float a, const Step& st) { return a < st.at; });
    s->steps.insert(pos, std::move(step));
    ++s->remaining;
}

}  // namespace engine
