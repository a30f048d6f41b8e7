/*
 * Computes easing curves as pure functions of their arguments, with no state between calls. Most
 * curves are written once in normalised form, and PELLORA_RANGED generates the start/end overload
 * by scaling that result. The elastic curves go the other way: their normalised form calls the
 * ranged one with 0 and 1. The in-out curves double the time and join two half-size pieces at t =
 * 0.5.
 */
#include "game/util/EaseFunctionHelper.h"

#include <algorithm>
#include <cmath>

namespace Pellora {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;
constexpr float kElasticPeriod = 0.3f;
// A quarter of the period, so ElasticWave(0) is sin(-pi/2) = -1. The elastic curves rely on this
// to meet their start, end or midpoint where the power of two is 1.
constexpr float kElasticShift = kElasticPeriod / 4.0f;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Does not clamp f, so curves that overshoot 0..1 also overshoot start..end.
float Ranged(float start, float end, float f) { return start + (end - start) * f; }
float Pow2(float x) { return std::pow(2.0f, x); }
float ElasticWave(float t) { return std::sin((t - kElasticShift) * (2.0f * kPi) / kElasticPeriod); }
}  // namespace

// Inside the macro, Name(value) picks the one-argument overload, so both forms share one formula.
// Use it only for curves whose normalised form does not call the ranged one, or the two would call
// each other without end.
#define PELLORA_RANGED(Name) \
    float EaseFunctionHelper::Name(float start, float end, float value) { return Ranged(start, end, Name(value)); }

float EaseFunctionHelper::Linear(float value) { return Clamp01(value); }
float EaseFunctionHelper::Linear(float start, float end, float value) { return engine::math::Lerp(start, end, value); }

float EaseFunctionHelper::Slerp(float value) { return value; }
// Interpolates angles in degrees along the shorter way round. From 350 to 10, d is -340, so the
// result runs from 350 up to 370; from 10 to 350 it runs down to -10. The result is not wrapped
// back into 0..360.
float EaseFunctionHelper::Slerp(float start, float end, float value) {
    float d = end - start;
    if (d < -180.0f) return start + ((360.0f - start) + end) * value;
    if (d > 180.0f) return start - ((360.0f - end) + start) * value;
    return start + d * value;
}

float EaseFunctionHelper::Spring(float value) {
    // The clamp also keeps 1 - c from going negative, where pow with the exponent 2.2 would give
    // NaN.
    float c = Clamp01(value);
    // The factor (1 - c) removes both the sine term and the extra gain at c = 1, so the curve ends
    // at exactly 1.
    return (std::sin(c * kPi * (0.2f + 2.5f * c * c * c)) * std::pow(1.0f - c, 2.2f) + c) * (1.0f + 1.2f * (1.0f - c));
}
PELLORA_RANGED(Spring)

float EaseFunctionHelper::EaseInQuad(float t) { return t * t; }
float EaseFunctionHelper::EaseOutQuad(float t) { return -t * (t - 2.0f); }
// At u = 1 both pieces give 0.5, so the curve has no jump. For t = 0.75, u is 1.5 and the result
// is -0.5 * (0.5 * -1.5 - 1) = 0.875.
float EaseFunctionHelper::EaseInOutQuad(float t) {
    float u = 2.0f * t;
    if (u < 1.0f) return 0.5f * u * u;
    return -0.5f * ((u - 1.0f) * (u - 3.0f) - 1.0f);
}
PELLORA_RANGED(EaseInQuad)
PELLORA_RANGED(EaseOutQuad)
PELLORA_RANGED(EaseInOutQuad)

float EaseFunctionHelper::EaseInCubic(float t) { return t * t * t; }
// The ease-in curve shifted to end at t = 1: s runs from -1 to 0, and the odd power keeps its
// sign, so adding 1 gives 0..1.
float EaseFunctionHelper::EaseOutCubic(float t) {
    float s = t - 1.0f;
    return s * s * s + 1.0f;
}
float EaseFunctionHelper::EaseInOutCubic(float t) {
    float u = 2.0f * t;
    if (u < 1.0f) return 0.5f * u * u * u;
    // Moves the second half to -1..0, where the cube rises to 0. For t = 0.75, u becomes -0.5 and
    // the result is 0.5 * (-0.125 + 2) = 0.9375.
    u -= 2.0f;
    return 0.5f * (u * u * u + 2.0f);
}
PELLORA_RANGED(EaseInCubic)
PELLORA_RANGED(EaseOutCubic)
PELLORA_RANGED(EaseInOutCubic)

float EaseFunctionHelper::EaseInQuart(float t) { return t * t * t * t; }
// The even power loses the sign of s, hence the negation that the cubic and quintic forms do not
// need. For t = 0.5 this is -(0.0625 - 1) = 0.9375.
float EaseFunctionHelper::EaseOutQuart(float t) {
    float s = t - 1.0f;
    return -(s * s * s * s - 1.0f);
}
float EaseFunctionHelper::EaseInOutQuart(float t) {
    float u = 2.0f * t;
    if (u < 1.0f) return 0.5f * u * u * u * u;
    u -= 2.0f;
    // Negated for the same reason as in EaseOutQuart; at u = -1 it gives 0.5, matching the first
    // half.
    return -0.5f * (u * u * u * u - 2.0f);
}
PELLORA_RANGED(EaseInQuart)
PELLORA_RANGED(EaseOutQuart)
PELLORA_RANGED(EaseInOutQuart)

float EaseFunctionHelper::EaseInQuint(float t) { return t * t * t * t * t; }
float EaseFunctionHelper::EaseOutQuint(float t) {
    float s = t - 1.0f;
    return s * s * s * s * s + 1.0f;
}
float EaseFunctionHelper::EaseInOutQuint(float t) {
    float u = 2.0f * t;
    if (u < 1.0f) return 0.5f * u * u * u * u * u;
    u -= 2.0f;
    return 0.5f * (u * u * u * u * u + 2.0f);
}
PELLORA_RANGED(EaseInQuint)
PELLORA_RANGED(EaseOutQuint)
PELLORA_RANGED(EaseInOutQuint)

float EaseFunctionHelper::EaseInSine(float t) { return 1.0f - std::cos(t * (kPi * 0.5f)); }
float EaseFunctionHelper::EaseOutSine(float t) { return std::sin(t * (kPi * 0.5f)); }
float EaseFunctionHelper::EaseInOutSine(float t) { return -0.5f * (std::cos(kPi * t) - 1.0f); }
PELLORA_RANGED(EaseInSine)
PELLORA_RANGED(EaseOutSine)
PELLORA_RANGED(EaseInOutSine)

float EaseFunctionHelper::EaseInExpo(float t) { return Pow2(10.0f * (t - 1.0f)); }
float EaseFunctionHelper::EaseOutExpo(float t) { return 1.0f - Pow2(-10.0f * t); }
float EaseFunctionHelper::EaseInOutExpo(float t) {
    float u = 2.0f * t;
    // The exponent runs from -10 to 0 in this half, and from 0 to -10 in the next; both halves
    // give 0.5 at u = 1.
    if (u < 1.0f) return 0.5f * Pow2(10.0f * (u - 1.0f));
    return 0.5f * (2.0f - Pow2(-10.0f * (u - 1.0f)));
}
PELLORA_RANGED(EaseInExpo)
PELLORA_RANGED(EaseOutExpo)
PELLORA_RANGED(EaseInOutExpo)

float EaseFunctionHelper::EaseInCirc(float t) { return -(std::sqrt(1.0f - t * t) - 1.0f); }
float EaseFunctionHelper::EaseOutCirc(float t) {
    float s = t - 1.0f;
    return std::sqrt(1.0f - s * s);
}
float EaseFunctionHelper::EaseInOutCirc(float t) {
    float u = 2.0f * t;
    if (u < 1.0f) return -0.5f * (std::sqrt(1.0f - u * u) - 1.0f);
    // Recentres u on the end of the curve, so the root is taken of 0 at the midpoint and of 1 at t
    // = 1.
    u -= 2.0f;
    return 0.5f * (std::sqrt(1.0f - u * u) + 1.0f);
}
PELLORA_RANGED(EaseInCirc)
PELLORA_RANGED(EaseOutCirc)
PELLORA_RANGED(EaseInOutCirc)

float EaseFunctionHelper::EaseOutBounce(float t) {
    // Four pieces of one parabola. 7.5625 is 2.75 squared, so this piece reaches 1 exactly at t =
    // 1 / 2.75, where the next one begins.
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        // Each later piece is centred on its own lowest point. This one dips to 0.75 at t = 1.5 /
        // 2.75 and is back at 1 at both of its ends, since 7.5625 * (0.5 / 2.75)^2 = 0.25.
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
// The out curve mirrored in both time and value.
float EaseFunctionHelper::EaseInBounce(float t) { return 1.0f - EaseOutBounce(1.0f - t); }
float EaseFunctionHelper::EaseInOutBounce(float t) {
    if (t < 0.5f) return 0.5f * EaseInBounce(2.0f * t);
    return 0.5f * EaseOutBounce(2.0f * t - 1.0f) + 0.5f;
}
PELLORA_RANGED(EaseOutBounce)
float EaseFunctionHelper::EaseInBounce(float start, float end, float value) {
    float range = end - start;
    // Equal to start + range * EaseInBounce(value), reached through the ranged out curve.
    return range - EaseOutBounce(0.0f, range, 1.0f - value) + start;
}
PELLORA_RANGED(EaseInOutBounce)

float EaseFunctionHelper::EaseInBack(float t) { return t * t * ((kBack + 1.0f) * t - kBack); }
float EaseFunctionHelper::EaseOutBack(float t) {
    float s = t - 1.0f;
    return s * s * ((kBack + 1.0f) * s + kBack) + 1.0f;
}
float EaseFunctionHelper::EaseInOutBack(float t) {
    // A larger pull than kBack, used by both halves; the two still meet at 0.5 because s cancels
    // out at u = 1 and u = -1.
    constexpr float s = kBack * 1.525f;
    float u = 2.0f * t;
    if (u < 1.0f) return 0.5f * (u * u * ((s + 1.0f) * u - s));
    u -= 2.0f;
    return 0.5f * (u * u * ((s + 1.0f) * u + s) + 2.0f);
}
PELLORA_RANGED(EaseInBack)
PELLORA_RANGED(EaseOutBack)
PELLORA_RANGED(EaseInOutBack)

float EaseFunctionHelper::EaseInElastic(float value) { return EaseInElastic(0.0f, 1.0f, value); }
float EaseFunctionHelper::EaseInElastic(float start, float end, float t) {
    // Without this the formula would miss start by about 0.0005 of the range, because 2^-10 is not
    // 0.
    if (t == 0.0f) return start;
    if (t == 1.0f) return end;
    float a = end - start;
    return start - a * Pow2(10.0f * (t - 1.0f)) * ElasticWave(t - 1.0f);
}
float EaseFunctionHelper::EaseOutElastic(float value) { return EaseOutElastic(0.0f, 1.0f, value); }
float EaseFunctionHelper::EaseOutElastic(float start, float end, float t) {
    if (t == 0.0f) return start;
    // The decaying term is still about 0.0005 of the range here, so the end is returned exactly.
    if (t == 1.0f) return end;
    float a = end - start;
    return start + a + a * Pow2(-10.0f * t) * ElasticWave(t);
}
float EaseFunctionHelper::EaseInOutElastic(float value) { return EaseInOutElastic(0.0f, 1.0f, value); }
float EaseFunctionHelper::EaseInOutElastic(float start, float end, float t) {
    if (t == 0.0f) return start;
    float u = 2.0f * t;
    if (u == 2.0f) return end;
    float a = end - start;
    // Time measured from the midpoint. At w = 0 the wave is -1, so both halves give start + 0.5 *
    // a.
    float w = u - 1.0f;
    if (u < 1.0f) return start - 0.5f * a * Pow2(10.0f * w) * ElasticWave(w);
    return start + a + 0.5f * a * Pow2(-10.0f * w) * ElasticWave(w);
}

engine::Vector3 EaseFunctionHelper::EaseInSine(const engine::Vector3& start, const engine::Vector3& end, float value) {
    return {EaseInSine(start.x, end.x, value), EaseInSine(start.y, end.y, value), EaseInSine(start.z, end.z, value)};
}
engine::Vector3 EaseFunctionHelper::EaseOutSine(const engine::Vector3& start, const engine::Vector3& end, float value) {
    return {EaseOutSine(start.x, end.x, value), EaseOutSine(start.y, end.y, value),
            EaseOutSine(start.z, end.z, value)};
}
engine::Vector3 EaseFunctionHelper::EaseOutCirc(const engine::Vector3& start, const engine::Vector3& end, float value) {
    return {EaseOutCirc(start.x, end.x, value), EaseOutCirc(start.y, end.y, value),
            EaseOutCirc(start.z, end.z, value)};
}

float EaseFunctionHelper::Punch(float amplitude, float value) {
    // The sine has not finished a whole swing at value 1, so the formula alone would leave a small
    // remainder of the amplitude.
    if (value == 0.0f || value == 1.0f) return 0.0f;
    // The first swing is near its largest at value 0.075, about 0.59 of the amplitude; the
    // opposite one at 0.225 reaches about -0.21.
    return amplitude * Pow2(-10.0f * value) * std::sin(value * (2.0f * kPi) / kElasticPeriod);
}

#undef PELLORA_RANGED

}  // namespace Pellora
