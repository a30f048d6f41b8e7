/*
 * Keeps a world's enabled sources in step with its audio device. Input advances the device's
 * clock, and Render works out each live voice's gain, pan, pitch and loop again and forgets voices
 * that have ended. Sources start voices themselves through the device, using ParamsFor, so a new
 * voice has the right gain before the next Render.
 */
#include "engine/audio/AudioModule.h"

#include <algorithm>
#include <cassert>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/backend/null/NullAudioDevice.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace engine {

AudioModule::AudioModule(World& world) : world_(world), device_(std::make_unique<NullAudioDevice>()) {}
AudioModule::~AudioModule() = default;

// Voice ids mean nothing to another device and could match one of its own voices, so each
// registered source drops them first. Null brings back the null device, which keeps device()
// valid.
void AudioModule::SetDevice(std::unique_ptr<AudioDevice> device) {
    for (AudioSource* s : sources_) {
        s->main_ = kNoVoice;
        s->oneShots_.clear();
        s->paused_ = false;
    }
    device_ = device ? std::move(device) : std::make_unique<NullAudioDevice>();
}

void AudioModule::Register(AudioSource& s) {
    if (s.registryIndex_ >= 0) return;
    s.registryIndex_ = static_cast<int>(sources_.size());
    sources_.push_back(&s);
}

// Removes in constant time by moving the last source into the gap, so the order of sources
// changes. When `s` is itself the last, the line that stores `i` writes to `s` too, so its index
// must be set to -1 after that.
void AudioModule::Unregister(AudioSource& s) {
    if (s.registryIndex_ < 0) return;
    auto i = static_cast<size_t>(s.registryIndex_);
    assert(sources_[i] == &s);
    sources_[i] = sources_.back();
    sources_[i]->registryIndex_ = static_cast<int>(i);
    sources_.pop_back();
    s.registryIndex_ = -1;
}

void AudioModule::Register(AudioListener& l) {
    if (std::find(listeners_.begin(), listeners_.end(), &l) == listeners_.end()) listeners_.push_back(&l);
}
void AudioModule::Unregister(AudioListener& l) { std::erase(listeners_, &l); }

void AudioModule::Input(World& world) { device_->Advance(world.time().unscaledDeltaTime); }

AudioModule::Ear AudioModule::Listener() const {
    const Transform* t = nullptr;
    if (!listeners_.empty()) t = listeners_.front()->transform();
    else if (engine::Camera* c = engine::Camera::Main(world_)) t = c->transform();
    if (!t) return {};
    return {t->position(), t->right()};
}

VoiceParams AudioModule::ParamsFor(const AudioSource& s, float oneShotScale, bool mainVoice) const {
    return ParamsFor(s, oneShotScale, mainVoice, Listener());
}

VoiceParams AudioModule::ParamsFor(const AudioSource& s, float oneShotScale, bool mainVoice, const Ear& ear) const {
    float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
    float distanceGain = 1, positionalPan = 0;
    if (blend > 0) {
        Vector3 toSource = s.transform()->position() - ear.position;
        float distance = glm::length(toSource);
        distanceGain = s.RolloffAt(distance);
        // The dot product with the ear's right gives 1 for a source straight to the right, 0 ahead
        // or behind and -1 to the left. Closer than 1e-4 there is no usable direction and the pan
        // stays centred.
        if (distance > 1e-4f) positionalPan = glm::dot(toSource / distance, ear.right);
    }
    float group = s.outputAudioMixerGroup ? s.outputAudioMixerGroup->volume : 1.0f;
    VoiceParams p;
    // With volume 0.5, group 0.5, distance gain 0.2 and blend 0.5, the distance part is 0.6 and
    // the gain 0.15.
    p.gain = std::clamp(s.volume * oneShotScale * group * math::Lerp(1.0f, distanceGain, blend), 0.0f, 1.0f);
    p.pan = std::clamp(math::Lerp(std::clamp(s.panStereo, -1.0f, 1.0f), positionalPan, blend), -1.0f, 1.0f);
    p.pitch = s.pitch;
    p.priority = std::clamp(s.priority, 0, 256);
    p.loop = mainVoice && s.loop;
    return p;
}

void AudioModule::Render(World&) {
    Ear ear = Listener();
    for (AudioSource* s : sources_) {
        if (s->main_ != kNoVoice) {
            if (device_->IsAlive(s->main_)) device_->SetParams(s->main_, ParamsFor(*s, 1, true, ear));
            else s->main_ = kNoVoice;
        }
        auto& shots = s->oneShots_;
        for (size_t i = 0; i < shots.size();) {
            if (!device_->IsAlive(shots[i].voice)) {
                // The last entry takes this place, so `i` stays put and that entry is checked
                // next.
                shots[i] = shots.back();
                shots.pop_back();
                continue;
            }
            device_->SetParams(shots[i].voice, ParamsFor(*s, shots[i].volumeScale, false, ear));
            ++i;
        }
    }
}

}  // namespace engine
