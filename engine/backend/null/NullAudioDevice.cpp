/*
 * Tracks playing voices without producing sound. Play fills a slot of voices_, taking one from
 * free_ first, and returns an id that the other calls resolve through Find, so an id whose voice
 * has ended is ignored or gets a default answer. Time moves only in Advance, which loops or
 * releases voices that reach their length.
 */
#include "engine/backend/null/NullAudioDevice.h"

#include <cmath>

#include "engine/audio/AudioClip.h"

namespace engine {
namespace {
// A voice id is (generation << 32 | slot + 1), so a stale id never matches a reused slot.
VoiceId MakeId(uint32_t index, uint32_t generation) {
    return (static_cast<VoiceId>(generation) << 32) | (static_cast<VoiceId>(index) + 1);
}
}  // namespace

NullAudioDevice::Voice* NullAudioDevice::Find(VoiceId id) {
    return const_cast<Voice*>(static_cast<const NullAudioDevice*>(this)->Find(id));
}

const NullAudioDevice::Voice* NullAudioDevice::Find(VoiceId id) const {
    uint32_t low = static_cast<uint32_t>(id & 0xFFFFFFFFu);
    // Slots are stored plus one, so zero must be rejected before the subtraction.
    if (low == 0 || low > voices_.size()) return nullptr;
    const Voice& v = voices_[low - 1];
    return v.alive && v.generation == static_cast<uint32_t>(id >> 32) ? &v : nullptr;
}

VoiceId NullAudioDevice::Play(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params) {
    if (!clip) return kNoVoice;
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(voices_.size());
        voices_.emplace_back();
    }
    Voice& v = voices_[index];
    v.clip = clip;
    v.params = params;
    v.position = 0;
    v.length = clip->length();
    v.alive = true;
    v.paused = false;
    // Raised on reuse, so slot 0 gives low half 1 with generation 1, then 2; in between, alive
    // rejects the old id.
    ++v.generation;
    ++alive_;
    last_ = MakeId(index, v.generation);
    return last_;
}

void NullAudioDevice::SetParams(VoiceId id, const VoiceParams& params) {
    if (Voice* v = Find(id)) v->params = params;
}

void NullAudioDevice::SetPaused(VoiceId id, bool paused) {
    if (Voice* v = Find(id)) v->paused = paused;
}

void NullAudioDevice::Release(Voice& v, uint32_t index) {
    v.alive = false;
    v.clip.reset();
    free_.push_back(index);
    --alive_;
}

void NullAudioDevice::Stop(VoiceId id) {
    if (Voice* v = Find(id)) Release(*v, static_cast<uint32_t>(v - voices_.data()));
}

bool NullAudioDevice::IsAlive(VoiceId id) const { return Find(id) != nullptr; }

float NullAudioDevice::Position(VoiceId id) const {
    const Voice* v = Find(id);
    return v ? static_cast<float>(v->position) : 0.0f;
}

// The pointer leads into voices_, so a Play that grows the list invalidates it.
const VoiceParams* NullAudioDevice::ParamsOf(VoiceId id) const {
    const Voice* v = Find(id);
    return v ? &v->params : nullptr;
}

void NullAudioDevice::Advance(float seconds) {
    for (uint32_t i = 0; i < voices_.size(); ++i) {
        Voice& v = voices_[i];
        if (!v.alive || v.paused) continue;
        // A negative pitch counts forward too: at -2, half a second adds one second.
        v.position += static_cast<double>(seconds) * std::fabs(v.params.pitch);
        if (v.position < v.length) continue;
        // The remainder carries the overshoot into the next round: 2.3 in a clip of 2 becomes 0.3.
        // A looping clip of zero length is released instead, as fmod by zero gives NaN.
        if (v.params.loop && v.length > 0) v.position = std::fmod(v.position, v.length);
        else Release(v, i);
    }
}

}  // namespace engine
