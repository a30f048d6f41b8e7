/*
 * Describes clip data to field visitors and works out two things for playback: a track's value at
 * a given time, and a clip's length. Both count on keys sorted by time.
 */
#include "engine/render/AnimationClip.h"

#include <algorithm>

namespace engine {

void AnimationKey::Describe(FieldVisitor& v) {
    v("time", time);
    v("value", value);
}

void AnimationTrack::Describe(FieldVisitor& v) {
    v("target", target);
    v("property", property);
    v("keys", keys);
}

void AnimationClip::Describe(FieldVisitor& v) {
    v("name", name);
    v("trigger", trigger);
    v("length", length);
    v("loop", loop);
    v("tracks", tracks);
}

Vector3 AnimationTrack::Evaluate(float time) const {
    if (keys.empty()) return {0, 0, 0};
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The time now lies strictly between the first and last key, so both neighbours exist. Keys of
    // 0 at time 1 and 10 at time 3 give 2.5 at time 1.5.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const AnimationKey& k) { return t < k.time; });
    const AnimationKey& b = *next;
    const AnimationKey& a = *(next - 1);
    float span = b.time - a.time;
    return span > 0 ? glm::mix(a.value, b.value, (time - a.time) / span) : b.value;
}

float AnimationClip::duration() const {
    if (length > 0) return length;
    float last = 0;
    for (const AnimationTrack& t : tracks)
        if (!t.keys.empty()) last = std::max(last, t.keys.back().time);
    return last;
}

}  // namespace engine
