#pragma once
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"

namespace engine {

enum class AnimatedProperty { Position, Rotation, Scale };

struct AnimationKey {
    float time = 0;
    /// Local position, local Euler angles (degrees) or local scale.
    Vector3 value{0, 0, 0};
    void Describe(FieldVisitor& v);
};

/// One property of one transform over time, straight lines between keys, held outside them.
struct AnimationTrack {
    /// Path below the animated object; empty: the object itself.
    std::string target;
    AnimatedProperty property = AnimatedProperty::Position;
    std::vector<AnimationKey> keys;
    void Describe(FieldVisitor& v);
    Vector3 Evaluate(float time) const;
};

struct AnimationClip {
    std::string name;
    /// Playing this trigger's name plays the clip.
    std::string trigger;
    /// Seconds; 0: the last key's time.
    float length = 0;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    void Describe(FieldVisitor& v);
    float duration() const;
};

}  // namespace engine

ENGINE_ENUM(engine::AnimatedProperty, {engine::AnimatedProperty::Position, "Position"},
            {engine::AnimatedProperty::Rotation, "Rotation"}, {engine::AnimatedProperty::Scale, "Scale"})
