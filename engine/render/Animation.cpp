/*
 * Plays keyframed clips by writing local position, rotation or scale to transforms at or below the
 * object. Bind turns each track into an index into bindings_, where one entry stands for one
 * property of one transform and holds its default value. Play picks a clip and samples it at time
 * zero; Update then moves time on through Advance, and Sample evaluates the tracks and passes the
 * values to Write. trackBindings_ runs parallel to the clips and their tracks, so binding has to
 * come before sampling.
 */
#include "engine/render/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

ENGINE_REGISTER(Animation)

void Animation::Describe(FieldVisitor& v) {
    Super::Describe(v);
    v("clips", clips);
    v("speed", speed);
    v("playOnEnable", playOnEnable);
}

// Evaluate searches the keys by time and duration reads the last one, so both need ascending
// order. The stable sort keeps keys of equal time as authored: with keys at 0, 1, 1 and 2, the
// value jumps at 1 from the first of the pair to the second.
void Animation::OnValidate() {
    for (AnimationClip& c : clips)
        for (AnimationTrack& t : c.tracks)
            std::stable_sort(t.keys.begin(), t.keys.end(),
                             [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
}

void Animation::Awake() { Bind(); }

void Animation::OnEnable() {
    if (!playOnEnable.empty()) Play(playOnEnable);
}

void Animation::Update() { Advance(Time::deltaTime()); }

void Animation::Bind() {
    bindings_.clear();
    trackBindings_.assign(clips.size(), {});
    for (size_t c = 0; c < clips.size(); ++c)
        for (const AnimationTrack& track : clips[c].tracks) {
            Transform* t = track.target.empty() ? transform() : transform()->Find(track.target);
            if (!t) {
                Log::Warningf("Animation on '{}': clip '{}' animates '{}', which is not below it", gameObject()->name(),
                              clips[c].name, track.target);
                // A placeholder keeps the slots in step with the tracks; Sample skips it.
                trackBindings_[c].push_back(-1);
                continue;
            }
            // Tracks that move the same property of the same transform share one entry, even
            // across clips, so its default is read once.
            auto it = std::find_if(bindings_.begin(), bindings_.end(), [&](const Binding& b) {
                return b.target.get() == t && b.property == track.property;
            });
            if (it == bindings_.end()) {
                Vector3 value = track.property == AnimatedProperty::Position   ? t->localPosition()
                                : track.property == AnimatedProperty::Rotation ? t->localEulerAngles()
                                                                               : t->localScale();
                bindings_.push_back({t, track.property, value});
                it = bindings_.end() - 1;
            }
            trackBindings_[c].push_back(static_cast<int>(it - bindings_.begin()));
        }
}

bool Animation::Play(std::string_view name) {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name) {
            // Sample indexes trackBindings_ by clip, so a changed number of clips needs a new
            // binding first. That also reads the defaults anew from the current pose.
            if (trackBindings_.size() != clips.size()) Bind();
            clip_ = static_cast<int>(i);
            time_ = 0;
            Sample();
            return true;
        }
    Log::Warningf("Animation on '{}': no clip named '{}'", gameObject()->name(), name);
    return false;
}

void Animation::SetTrigger(std::string_view trigger) {
    for (const AnimationClip& c : clips)
        if (c.trigger == trigger) {
            Play(c.name);
            return;
        }
    Log::Warningf("Animation on '{}': no clip plays on the trigger '{}'", gameObject()->name(), trigger);
}

void Animation::Stop() { clip_ = -1; }

void Animation::WriteDefaultValues() {
    Stop();
    for (const Binding& b : bindings_) Write(b, b.defaultValue);
}

std::string_view Animation::currentClip() const {
    return clip_ >= 0 ? std::string_view(clips[static_cast<size_t>(clip_)].name) : std::string_view();
}

void Animation::Advance(float seconds) {
    if (clip_ < 0) return;
    time_ += seconds * speed;
    const AnimationClip& clip = clips[static_cast<size_t>(clip_)];
    float length = clip.duration();
    // With length 2, time 1.9 and a step of 0.25, a looping clip wraps to 0.15; a clip that does
    // not loop is held at 2, sampled there and then stopped. clip_ is cleared last because Sample
    // indexes by it.
    bool over = !clip.loop && time_ >= length;
    if (clip.loop && length > 0) time_ = std::fmod(time_, length);
    if (over) time_ = length;
    Sample();
    if (over) clip_ = -1;
}

void Animation::Sample() {
    const auto& clip = clips[static_cast<size_t>(clip_)];
    const auto& slots = trackBindings_[static_cast<size_t>(clip_)];
    for (size_t i = 0; i < std::min(clip.tracks.size(), slots.size()); ++i)
        if (slots[i] >= 0) Write(bindings_[static_cast<size_t>(slots[i])], clip.tracks[i].Evaluate(time_));
}

void Animation::Write(const Binding& b, const Vector3& value) {
    Transform* t = b.target.get();
    if (!t) return;
    switch (b.property) {
        case AnimatedProperty::Position: t->SetLocalPosition(value); break;
        case AnimatedProperty::Rotation: t->SetLocalEulerAngles(value); break;
        case AnimatedProperty::Scale: t->SetLocalScale(value); break;
    }
}

}  // namespace engine
