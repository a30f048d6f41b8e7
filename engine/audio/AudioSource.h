#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Fields.h"
#include "engine/tween/AnimationCurve.h"

namespace engine {

/// How a positional sound fades with distance between minDistance and maxDistance.
enum class AudioRolloffMode { Logarithmic, Linear, Custom };

// Plays clips on the world's audio device. Play() sounds `clip` on the source's main voice,
// restarting it; PlayOneShot() adds a voice of its own that overlaps whatever plays and never
// loops. Pause, UnPause and Stop act on every voice of the source. Settings changed while playing
// reach the device in the same frame's render stage.
//
// A positional source (spatialBlend above 0) is heard from the listener: the AudioListener, or
// the main camera when there is none. Known limit: reverb zone mix, Doppler level and
// spread are kept for devices that model them; the null device and a stereo mixer ignore them.
class AudioSource : public Component {
    ENGINE_OBJECT(AudioSource, Component, "engine.AudioSource")
public:
    AudioSource();
    void Describe(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    void Play();
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);
    void Pause();
    void UnPause();
    void Stop();
    /// A voice of this source is sounding: started, not over, not paused. One-shots count.
    bool isPlaying() const;
    /// Seconds into the clip on the main voice.
    float time() const;

    /// Distance gain alone, 0..1, at `distance` world units from the listener.
    float RolloffAt(float distance) const;

    std::shared_ptr<AudioClip> clip;
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    /// Plays `clip` whenever the source is enabled.
    bool playOnAwake = true;
    /// 0 most important .. 256 least.
    int priority = 128;
    float panStereo = 0;
    /// 0: plain stereo, 1: fully positional.
    float spatialBlend = 0;
    float reverbZoneMix = 1;
    float dopplerLevel = 1;
    /// Degrees.
    float spread = 0;
    float minDistance = 1;
    float maxDistance = 500;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    /// Gain over distance / maxDistance, for the Custom mode.
    AnimationCurve customRolloffCurve;

private:
    friend class AudioModule;
    struct OneShot {
        VoiceId voice;
        float volumeScale;
    };
    /// False, with a warning naming the source, when it cannot play now.
    bool CanPlay(const char* what) const;
    /// Room for a few overlapping one-shots, so that the first ones allocate nothing.
    static std::vector<OneShot> ReservedOneShots();

    Fresh<VoiceId, kNoVoice> main_;
    Fresh<std::vector<OneShot>, &ReservedOneShots> oneShots_;
    Fresh<bool> paused_;
    Fresh<int, -1> registryIndex_;
};

}  // namespace engine

ENGINE_ENUM(engine::AudioRolloffMode, {engine::AudioRolloffMode::Logarithmic, "Logarithmic"},
            {engine::AudioRolloffMode::Linear, "Linear"}, {engine::AudioRolloffMode::Custom, "Custom"})
