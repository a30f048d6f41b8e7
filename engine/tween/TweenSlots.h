#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

class Transform;

namespace tween_detail {

// Handles name tweens and sequences in one index space: sequences carry this bit.
constexpr uint32_t kSequenceBit = 0x80000000u;

enum class Property : uint8_t {
    Position, PositionAxis, LocalPosition, LocalPositionAxis, Rotation, LocalRotation, LocalScale,
    LocalScaleAxis, ShakePosition, PunchScale, Custom,
};

// Free: in the pool. Waiting: in its delay. Playing: started. Ended: completed or killed; the slot
// goes back to the pool at the next Tweens stage, so indices held during a walk stay valid.
enum class State : uint8_t { Free, Waiting, Playing, Ended };

struct Links {
    uint64_t key = 0;
    uint32_t prev = kNone, next = kNone;
};

struct Core {
    uint32_t generation = 1;
    State state = State::Free;
    bool unscaled = false;
    bool started = false;
    bool merged = false;      // walked by the frame; no longer takes steps or joins a sequence
    bool hasTarget = false;
    float delay = 0;
    float elapsed = 0;        // delay included
    uint32_t owner = kNone;   // the sequence a tween is a step of
    RefBase target;
    Links id, byTarget;
    TweenCallback onStart, onComplete, onKill;

    bool Alive() const { return state == State::Waiting || state == State::Playing; }
};

struct TweenSlot : Core {
    Property property = Property::Custom;
    Axis axis = Axis::X;
    RotateMode rotateMode = RotateMode::Shortest;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    bool curveEase = false;
    bool fadeOut = false;
    int loops = 1;  // -1: forever
    int vibrato = 0;
    float duration = 0;
    float randomness = 0;  // shake degrees; punch elasticity
    uint32_t seed = 0;
    Transform* transform = nullptr;
    Vector4 from{0}, to{0};
    Vector3 strength{0};
    // A curve ease of a few keys is kept in the slot itself, so setting one allocates nothing;
    // a longer one is copied into `curve` (0 keys here).
    static constexpr size_t kInlineCurveKeys = 4;
    Keyframe curveKeys[kInlineCurveKeys];
    uint32_t curveKeyCount = 0;
    AnimationCurve curve;
    std::function<Vector4()> get;
    std::function<void(const Vector4&)> set;
};

struct Step {
    float at = 0;
    uint32_t tween = kNone;  // kNone: a callback step
    uint32_t generation = 0;
    bool done = false;
    TweenCallback callback;
};

struct SequenceSlot : Core {
    std::vector<Step> steps;
    float duration = 0;
    float lastStart = 0;
    uint32_t remaining = 0;
};

/// Slots in fixed chunks: growing never moves a slot, so references survive callbacks that make tweens.
template <class T>
class SlotPool {
public:
    static constexpr uint32_t kChunk = 256;

    T& operator[](uint32_t i) { return chunks_[i / kChunk][i % kChunk]; }
    const T& operator[](uint32_t i) const { return chunks_[i / kChunk][i % kChunk]; }
    size_t capacity() const { return chunks_.size() * kChunk; }
    size_t inUse() const { return capacity() - free_.size(); }
    void Reserve(size_t n) {
        while (capacity() < n) AddChunk();
    }
    /// Sets `grew` when the pool had to add a chunk.
    uint32_t Acquire(bool& grew) {
        grew = free_.empty();
        if (grew) AddChunk();
        uint32_t i = free_.back();
        free_.pop_back();
        return i;
    }
    void Release(uint32_t i) { free_.push_back(i); }

private:
    void AddChunk() {
        uint32_t base = static_cast<uint32_t>(capacity());
        chunks_.push_back(std::make_unique<T[]>(kChunk));
        free_.reserve(capacity());
        for (uint32_t i = kChunk; i-- > 0;) free_.push_back(base + i);
    }
    std::vector<std::unique_ptr<T[]>> chunks_;
    std::vector<uint32_t> free_;
};

}  // namespace tween_detail
}  // namespace engine
