#pragma once
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace engine {

// Motions that read as a character's moves without authored clips:
//   Bob      moves along `axis` by amplitude * |sin(pi * frequency * t)|: a step every 1/frequency s
//   Breathe  scales along `axis` by 1 + amplitude * sin(2 pi * frequency * t)
//   Swing    turns about `axis` by amplitude * sin(2 pi * frequency * t) degrees
//   Spin     turns about `axis` at amplitude degrees per second
//   Lean     turns about `axis` to amplitude degrees, easing in over 1/frequency s, then holds
//   Shift    moves along `axis` by amplitude, easing in over 1/frequency s, then holds
// `phase` (degrees) offsets the periodic ones, so two legs can swing in opposition.
enum class MotionKind { Bob, Breathe, Swing, Spin, Lean, Shift };

struct ProceduralMotion {
    MotionKind kind = MotionKind::Bob;
    /// Path of the moved transform below the animator's object ("Body/LeftArm"); empty: the object.
    std::string target;
    Vector3 axis{0, 1, 0};
    float amplitude = 0.1f;
    /// Cycles per second; for Lean and Shift, one over the ease-in time.
    float frequency = 2;
    float phase = 0;

    void Describe(FieldVisitor& v);
};

/// What motions add to a transform's rest pose; weights blend states during a transition.
struct PoseOffset {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1, 1, 1};

    /// Adds `motion` at `time` seconds into its state, scaled by `weight` (0..1).
    void Add(const ProceduralMotion& motion, float time, float weight);
};

}  // namespace engine

ENGINE_ENUM(engine::MotionKind, {engine::MotionKind::Bob, "Bob"}, {engine::MotionKind::Breathe, "Breathe"},
            {engine::MotionKind::Swing, "Swing"}, {engine::MotionKind::Spin, "Spin"},
            {engine::MotionKind::Lean, "Lean"}, {engine::MotionKind::Shift, "Shift"})
