#pragma once
#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/tween/AnimationCurve.h"

namespace Pellora::Systems::AudioSystems {

/// How a positional per-object source fades with distance.
struct ThreeDSoundSettings {
    float dopplerLevel = 1;
    /// Degrees.
    float spread = 0;
    engine::AudioRolloffMode volumeRolloff = engine::AudioRolloffMode::Custom;
    float distanceMin = 1;
    float distanceMax = 500;
    /// Gain over distance / distanceMax, for the custom rolloff.
    engine::AnimationCurve distanceCurve = engine::AnimationCurve::Linear(0, 1, 1, 0);

    void Describe(engine::FieldVisitor& v) {
        v("dopplerLevel", dopplerLevel);
        v("spread", spread);
        v("volumeRolloff", volumeRolloff);
        v("distanceMin", distanceMin);
        v("distanceMax", distanceMax);
        v("distanceCurve", distanceCurve);
    }
};

}  // namespace Pellora::Systems::AudioSystems
