/*
 * Turns normalised time into eased progress with one switch over closed formulas, keeping no
 * state. Times at or beyond either end are settled before the switch, so no formula has to be
 * exact there. Bounce and elastic go through helpers, and their mirrored and two-part forms are
 * built by scaling time and value.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine {
namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;
// Halving the InOutBack curve would halve its overshoot too; the factor 1.525 makes up for that,
// so it still dips to about -0.1, as InBack does.
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElasticPeriod = 0.3f;
constexpr float kElasticInOutPeriod = 0.45f;

// Four parabolas that meet at 1, because n equals d squared: at t = 1 / d the first gives n / d² =
// 1, and the second starts from 0.25 + 0.75 = 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// The quarter-period shift s makes the sine -1 at t = 1, so the curve arrives at 1.
float InElastic(float t, float period) {
    float s = period / 4;
    float u = t - 1;
    return -std::exp2(10 * u) * std::sin((u - s) * 2 * kPi / period);
}

float OutElastic(float t, float period) {
    float s = period / 4;
    return std::exp2(-10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}
}  // namespace

float Evaluate(Ease ease, float t) {
    // Needed for exact ends: InExpo would give 2^-10, about 0.001, at 0.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: { float u = t - 1; return u * u * u + 1; }
        case Ease::InOutCubic: { float u = 2 * t - 2; return t < 0.5f ? 4 * t * t * t : u * u * u / 2 + 1; }
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: { float u = t - 1; return 1 - u * u * u * u; }
        case Ease::InOutQuart: { float u = t - 1; return t < 0.5f ? 8 * t * t * t * t : 1 - 8 * u * u * u * u; }
        case Ease::InQuint: return t * t * t * t * t;
        case Ease::OutQuint: { float u = t - 1; return u * u * u * u * u + 1; }
        case Ease::InOutQuint: { float u = t - 1; return t < 0.5f ? 16 * t * t * t * t * t : 16 * u * u * u * u * u + 1; }
        case Ease::InExpo: return std::exp2(10 * (t - 1));
        case Ease::OutExpo: return 1 - std::exp2(-10 * t);
        case Ease::InOutExpo: return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
        case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: { float u = t - 1; return std::sqrt(1 - u * u); }
        case Ease::InOutCirc: {
            float u = 2 * t;
            if (u < 1) return (1 - std::sqrt(1 - u * u)) / 2;
            u -= 2;
            return (std::sqrt(1 - u * u) + 1) / 2;
        }
        case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
        case Ease::OutBack: { float u = t - 1; return u * u * ((kBack + 1) * u + kBack) + 1; }
        case Ease::InOutBack: {
            float u = 2 * t;
            if (u < 1) return u * u * ((kBackInOut + 1) * u - kBackInOut) / 2;
            u -= 2;
            return (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2) / 2;
        }
        case Ease::InElastic: return InElastic(t, kElasticPeriod);
        case Ease::OutElastic: return OutElastic(t, kElasticPeriod);
        case Ease::InOutElastic:
            // Each half runs its helper over a full 0..1 at half height: t = 0.75 becomes
            // OutElastic(0.5) / 2 + 0.5.
            return t < 0.5f ? InElastic(2 * t, kElasticInOutPeriod) / 2 : OutElastic(2 * t - 1, kElasticInOutPeriod) / 2 + 0.5f;
        case Ease::InBounce: return 1 - OutBounce(1 - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : OutBounce(2 * t - 1) / 2 + 0.5f;
    }
    // Reached only by a value outside the enumerators, which then eases linearly.
    return t;
}

}  // namespace engine
