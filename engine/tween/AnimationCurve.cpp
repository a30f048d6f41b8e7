/*
 * Evaluates a curve by finding the two keys around a time and blending them with a cubic. The
 * binary search relies on keys in time order, which the constructor, AddKey and Describe each
 * restore or preserve. The static Evaluate takes outside keys as they are and neither sorts nor
 * checks them.
 */
#include "engine/tween/AnimationCurve.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

void Keyframe::Describe(FieldVisitor& v) {
    v("time", time);
    v("value", value);
    v("inTangent", inTangent);
    v("outTangent", outTangent);
}

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : keys_(keys) { SortKeys(); }

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times get slope 0 instead of a division by zero, which makes a step from v0 to v1.
    // Ends given in reverse also work: the slope is the same and the constructor sorts the keys.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve{{t0, v0, slope, slope}, {t1, v1, slope, slope}};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve{{t0, v0, 0, 0}, {t1, v1, 0, 0}};
}

float AnimationCurve::Evaluate(const Keyframe* keys, size_t count, float time) {
    if (count == 0) return 0;
    if (time <= keys[0].time) return keys[0].value;
    if (time >= keys[count - 1].time) return keys[count - 1].value;
    // Having handled both ends, the search finds a.time <= time < b.time, so span is not zero.
    // With keys at 0, 1, 1 and 2, time 1 starts from the second key at 1, producing a jump.
    const Keyframe* next =
        std::upper_bound(keys, keys + count, time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    float span = b.time - a.time;
    float s = (time - a.time) / span;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    // Tangents are per unit of time but s covers the whole span, hence the factor. Linear(0, 0, 2,
    // 4) at 0.5 has s = 0.25 and gives 0.5625 + 0.625 - 0.1875 = 1.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

void AnimationCurve::AddKey(const Keyframe& key) {
    auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    // A key whose time already exists goes after the existing ones.
    keys_.insert(at, key);
}

void AnimationCurve::SortKeys() {
    // Stable, so keys sharing a time keep their given order and a jump keeps its direction.
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

void AnimationCurve::Describe(FieldVisitor& v) {
    v("keys", keys_);
    // Evaluation searches by time; authored keys out of order would read wrong segments.
    bool sorted = std::is_sorted(keys_.begin(), keys_.end(),
                                 [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    if (!sorted) {
        Log::Warningf("AnimationCurve: keys are not in time order (first key at {}); sorted them by time",
                      keys_.front().time);
        SortKeys();
    }
}

}  // namespace engine
