/*
 * Turns calls on a source into voices on the world's audio device. The source remembers one main
 * voice and a list of one-shots by id, and a single paused flag covers them all. Ids can outlive
 * their voices until the module's next Render clears them, so questions about playing go to the
 * device. Enabling registers the source with the module before it may start to play; disabling
 * stops its voices and then unregisters it.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioModule.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

ENGINE_REGISTER(AudioSource)

AudioSource::AudioSource() : customRolloffCurve(AnimationCurve::Linear(0, 1, 1, 0)) {}

std::vector<AudioSource::OneShot> AudioSource::ReservedOneShots() {
    std::vector<OneShot> oneShots;
    oneShots.reserve(4);
    return oneShots;
}

void AudioSource::Describe(FieldVisitor& v) {
    Super::Describe(v);
    v("clip", clip);
    v("outputAudioMixerGroup", outputAudioMixerGroup);
    v("volume", volume);
    v("pitch", pitch);
    v("loop", loop);
    v("playOnAwake", playOnAwake);
    v("priority", priority);
    v("panStereo", panStereo);
    v("spatialBlend", spatialBlend);
    v("reverbZoneMix", reverbZoneMix);
    v("dopplerLevel", dopplerLevel);
    v("spread", spread);
    v("minDistance", minDistance);
    v("maxDistance", maxDistance);
    v("rolloffMode", rolloffMode);
    v("customRolloffCurve", customRolloffCurve);
}

void AudioSource::OnEnable() {
    AudioModule::Of(world()).Register(*this);
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    // The module clears ids only in registered sources, so none may be left behind when this one
    // leaves its list.
    Stop();
    if (auto* module = world().FindModule<AudioModule>()) module->Unregister(*this);
}

bool AudioSource::CanPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    Log::Warningf("AudioSource on '{}': {} while it is disabled; nothing plays", gameObject()->name(), what);
    return false;
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    AudioModule& audio = AudioModule::Of(world());
    AudioDevice& device = audio.device();
    if (main_ != kNoVoice) device.Stop(main_);
    main_ = kNoVoice;
    // The paused flag belongs to the whole source, so starting the main voice also resumes
    // one-shots that were paused with it. They are not restarted.
    if (paused_) {
        for (const OneShot& s : oneShots_) device.SetPaused(s.voice, false);
        paused_ = false;
    }
    if (clip) main_ = device.Play(clip, audio.ParamsFor(*this, 1, true));
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warningf("AudioSource on '{}': PlayOneShot without a clip", gameObject()->name());
        return;
    }
    if (!CanPlay("PlayOneShot")) return;
    AudioModule& audio = AudioModule::Of(world());
    VoiceId voice = audio.device().Play(oneShot, audio.ParamsFor(*this, volumeScale, false));
    if (voice == kNoVoice) return;
    // A one-shot begun on a paused source waits with the others until UnPause or Play, which keeps
    // the flag true for every voice.
    if (paused_) audio.device().SetPaused(voice, true);
    oneShots_.push_back({voice, volumeScale});
}

void AudioSource::Pause() {
    if (paused_) return;
    auto* audio = world().FindModule<AudioModule>();
    if (!audio) return;
    // Set even when nothing is playing, so a later one-shot starts paused.
    paused_ = true;
    if (main_ != kNoVoice) audio->device().SetPaused(main_, true);
    for (const OneShot& s : oneShots_) audio->device().SetPaused(s.voice, true);
}

void AudioSource::UnPause() {
    if (!paused_) return;
    auto* audio = world().FindModule<AudioModule>();
    if (!audio) return;
    paused_ = false;
    if (main_ != kNoVoice) audio->device().SetPaused(main_, false);
    for (const OneShot& s : oneShots_) audio->device().SetPaused(s.voice, false);
}

void AudioSource::Stop() {
    paused_ = false;
    auto* audio = world().FindModule<AudioModule>();
    if (!audio) return;
    if (main_ != kNoVoice) audio->device().Stop(main_);
    for (const OneShot& s : oneShots_) audio->device().Stop(s.voice);
    main_ = kNoVoice;
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    if (paused_) return false;
    auto* audio = world().FindModule<AudioModule>();
    if (!audio) return false;
    // A stored id is not enough: the voice may have ended since the last Render.
    if (main_ != kNoVoice && audio->device().IsAlive(main_)) return true;
    for (const OneShot& s : oneShots_)
        if (audio->device().IsAlive(s.voice)) return true;
    return false;
}

float AudioSource::time() const {
    auto* audio = world().FindModule<AudioModule>();
    return audio && main_ != kNoVoice ? audio->device().Position(main_) : 0.0f;
}

// The lower bound of 1e-4 prevents a division by zero, and raising `hi` to at least `lo` keeps the
// clamp range valid. With the default distances 1 and 500, Logarithmic gives 0.1 at distance 10
// and stays at 0.002 from 500 on, so it does not reach silence.
float AudioSource::RolloffAt(float distance) const {
    float lo = std::max(minDistance, 1e-4f);
    float hi = std::max(maxDistance, lo);
    switch (rolloffMode) {
        case AudioRolloffMode::Logarithmic:
            // Inverse distance, as sound pressure falls, down to its value at the maximum.
            return lo / std::clamp(distance, lo, hi);
        case AudioRolloffMode::Linear:
            // From 1 to 5, a distance of 3 gives 0.5. If both bounds are equal there is no slope,
            // and the gain drops from 1 to 0 just past them.
            return hi > lo ? std::clamp((hi - distance) / (hi - lo), 0.0f, 1.0f) : (distance <= lo ? 1.0f : 0.0f);
        case AudioRolloffMode::Custom:
            // The curve is read from distance 0, not from minDistance, and its result is limited
            // to 0..1.
            return std::clamp(customRolloffCurve.Evaluate(distance / hi), 0.0f, 1.0f);
    }
    return 1.0f;
}

}  // namespace engine
