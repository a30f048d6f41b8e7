#pragma once
#include <vector>

#include "engine/core/Fields.h"

namespace engine {

/// One key of an AnimationCurve; tangents are slopes (value per unit of time).
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;

    void Describe(FieldVisitor& v);
};

/// An authored curve: cubic Hermite between keys, clamped to the first and last key outside them.
/// Loads from {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 1}, ...]}.
/// As a tween's ease it maps normalised time (0..1) to progress.
class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);

    /// A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    /// Flat tangents at both ends: a smooth step from (t0, v0) to (t1, v1).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    /// 0 for a curve without keys.
    float Evaluate(float time) const { return Evaluate(keys_.data(), keys_.size(), time); }
    /// The same over keys held elsewhere (in time order).
    static float Evaluate(const Keyframe* keys, size_t count, float time);
    /// Keeps the keys in time order.
    void AddKey(const Keyframe& key);
    const std::vector<Keyframe>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }

    void Describe(FieldVisitor& v);

private:
    void SortKeys();
    std::vector<Keyframe> keys_;
};

}  // namespace engine
