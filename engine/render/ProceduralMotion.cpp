/*
 * Works out authored motions at a given time and gathers them in one pose offset. Shifts add up
 * while turns and scales multiply, so several motions can act on one transform, and the order of
 * turns about different axes matters.
 */
#include "engine/render/ProceduralMotion.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
constexpr float kPi = 3.14159265358979f;

// Smoothstep from 0 to 1: at frequency 2, t = 0.25 gives 0.5, and from 0.5 s on it stays 1. A
// frequency of 0 or less is at the end at once.
float EaseIn(const ProceduralMotion& m, float t) {
    float u = m.frequency > 0 ? std::clamp(t * m.frequency, 0.0f, 1.0f) : 1.0f;
    return u * u * (3 - 2 * u);
}

// An axis too short to normalise falls back to up.
Vector3 Axis(const ProceduralMotion& m) {
    float len = glm::length(m.axis);
    return len > 1e-6f ? m.axis / len : Vector3{0, 1, 0};
}
}  // namespace

void ProceduralMotion::Describe(FieldVisitor& v) {
    v("kind", kind);
    v("target", target);
    v("axis", axis);
    v("amplitude", amplitude);
    v("frequency", frequency);
    v("phase", phase);
}

void PoseOffset::Add(const ProceduralMotion& m, float t, float weight) {
    if (weight <= 0) return;
    float phase = m.phase * math::Deg2Rad;
    Vector3 axis = Axis(m);
    // The weight scales the angle, so half weight turns half as far.
    auto turn = [&](float degrees) { rotation = rotation * glm::angleAxis(degrees * weight * math::Deg2Rad, axis); };
    switch (m.kind) {
        case MotionKind::Bob:
            position += axis * (m.amplitude * weight * std::fabs(std::sin(kPi * m.frequency * t + phase)));
            break;
        case MotionKind::Breathe: {
            float s = m.amplitude * weight * std::sin(2 * kPi * m.frequency * t + phase);
            // The absolute axis makes -Y stretch just as +Y does.
            scale *= Vector3{1, 1, 1} + glm::abs(axis) * s;
            break;
        }
        case MotionKind::Swing: turn(m.amplitude * std::sin(2 * kPi * m.frequency * t + phase)); break;
        case MotionKind::Spin: turn(std::fmod(m.amplitude * t, 360.0f)); break;
        case MotionKind::Lean: turn(m.amplitude * EaseIn(m, t)); break;
        case MotionKind::Shift: position += axis * (m.amplitude * weight * EaseIn(m, t)); break;
    }
}

}  // namespace engine
