/*
 * Declares a set of stateless easing functions, mostly in pairs: one shapes a progress value, the
 * other applies that shape between two numbers. Progress is expected to run from 0 to 1, and
 * callers do their own timing. In curves start slowly, Out curves arrive slowly, and InOut curves
 * do both around the midpoint.
 */
#pragma once
#include "engine/core/Math.h"

namespace Pellora {

/// Easing curves in single precision. Name(value) is the normalised curve f(t); Name(start, end, value)
/// is start + (end - start) * f(value) unless noted. Only Linear and Spring clamp the value.
class EaseFunctionHelper {
public:
    static float Linear(float value);
    static float Linear(float start, float end, float value);
    // Returns the value unchanged; only the ranged form treats its arguments as angles in degrees
    // and takes the shorter way round.
    static float Slerp(float value);
    static float Slerp(float start, float end, float value);
    // Overshoots 1 before settling there, so the ranged form can pass end for a while.
    static float Spring(float value);
    static float Spring(float start, float end, float value);
    // The power curves differ in steepness: at 0.5 the In forms give 0.25 for Quad, 0.125 for
    // Cubic, 0.0625 for Quart and 0.03125 for Quint.
    static float EaseInQuad(float value);
    static float EaseInQuad(float start, float end, float value);
    static float EaseOutQuad(float value);
    static float EaseOutQuad(float start, float end, float value);
    static float EaseInOutQuad(float value);
    static float EaseInOutQuad(float start, float end, float value);
    static float EaseInCubic(float value);
    static float EaseInCubic(float start, float end, float value);
    static float EaseOutCubic(float value);
    static float EaseOutCubic(float start, float end, float value);
    static float EaseInOutCubic(float value);
    static float EaseInOutCubic(float start, float end, float value);
    static float EaseInQuart(float value);
    static float EaseInQuart(float start, float end, float value);
    static float EaseOutQuart(float value);
    static float EaseOutQuart(float start, float end, float value);
    static float EaseInOutQuart(float value);
    static float EaseInOutQuart(float start, float end, float value);
    static float EaseInQuint(float value);
    static float EaseInQuint(float start, float end, float value);
    static float EaseOutQuint(float value);
    static float EaseOutQuint(float start, float end, float value);
    static float EaseInOutQuint(float value);
    static float EaseInOutQuint(float start, float end, float value);
    // A quarter of a cosine wave: at 0.5 the In form gives about 0.293 and the Out form about
    // 0.707.
    static float EaseInSine(float value);
    static float EaseInSine(float start, float end, float value);
    static float EaseOutSine(float value);
    static float EaseOutSine(float start, float end, float value);
    static float EaseInOutSine(float value);
    static float EaseInOutSine(float start, float end, float value);
    // The exponential curves do not hit both ends exactly: the In form starts at 2^-10, about
    // 0.001, and the Out form ends at about 0.999. Set the final value yourself where it must be
    // exact.
    static float EaseInExpo(float value);
    static float EaseInExpo(float start, float end, float value);
    static float EaseOutExpo(float value);
    static float EaseOutExpo(float start, float end, float value);
    static float EaseInOutExpo(float value);
    static float EaseInOutExpo(float start, float end, float value);
    // The circular curves take a square root, so a value far enough outside 0..1 gives NaN; for
    // this one the limit is -1..1.
    static float EaseInCirc(float value);
    static float EaseInCirc(float start, float end, float value);
    static float EaseOutCirc(float value);
    static float EaseOutCirc(float start, float end, float value);
    static float EaseInOutCirc(float value);
    static float EaseInOutCirc(float start, float end, float value);
    // Bounces stay within start..end for values from 0 to 1.
    static float EaseInBounce(float value);
    static float EaseInBounce(float start, float end, float value);
    static float EaseOutBounce(float value);
    static float EaseOutBounce(float start, float end, float value);
    static float EaseInOutBounce(float value);
    static float EaseInOutBounce(float start, float end, float value);
    // Dips below start before moving on: at 0.5 the result is about -0.088. The Out form passes
    // end in the same way, about 1.088 at 0.5.
    static float EaseInBack(float value);
    static float EaseInBack(float start, float end, float value);
    static float EaseOutBack(float value);
    static float EaseOutBack(float start, float end, float value);
    static float EaseInOutBack(float value);
    static float EaseInOutBack(float start, float end, float value);
    // Swings around start with growing size; the Out form swings around end and dies down. Values
    // of exactly 0 and 1 return start and end themselves.
    static float EaseInElastic(float value);
    static float EaseInElastic(float start, float end, float value);
    static float EaseOutElastic(float value);
    static float EaseOutElastic(float start, float end, float value);
    static float EaseInOutElastic(float value);
    static float EaseInOutElastic(float start, float end, float value);
    // The vector forms ease x, y and z with the same factor, so the point stays on the straight
    // line from start to end.
    static engine::Vector3 EaseInSine(const engine::Vector3& start, const engine::Vector3& end, float value);
    static engine::Vector3 EaseOutSine(const engine::Vector3& start, const engine::Vector3& end, float value);
    static engine::Vector3 EaseOutCirc(const engine::Vector3& start, const engine::Vector3& end, float value);
    /// 0 at value 0 and 1; a decaying swing of `amplitude` in between.
    static float Punch(float amplitude, float value);
};

}  // namespace Pellora
