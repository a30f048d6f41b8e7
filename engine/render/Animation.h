#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/render/AnimationClip.h"

namespace engine {

class Transform;

// Plays authored clips on the transforms below its object, one clip at a time, in game time
// times `speed`. The default values are the animated properties as they were when the component
// was created; WriteDefaultValues puts them back.
class Animation : public Component {
    ENGINE_OBJECT(Animation, Component, "engine.Animation")
public:
    Animation() = default;
    void Describe(FieldVisitor& v) override;
    void OnValidate() override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;

    /// From the start; false, with a warning, when there is no clip of that name.
    bool Play(std::string_view clipName);
    /// Plays the clip whose trigger has that name.
    void SetTrigger(std::string_view trigger);
    void Stop();
    /// Stops and puts every animated property back at its default value.
    void WriteDefaultValues();
    void Advance(float seconds);

    bool isPlaying() const { return clip_ >= 0; }
    /// Empty when nothing plays.
    std::string_view currentClip() const;
    /// Seconds (times speed) into the current clip.
    float time() const { return time_; }

    std::vector<AnimationClip> clips;
    float speed = 1;
    /// A clip to play whenever the component is enabled; empty: none.
    std::string playOnEnable;

private:
    struct Binding {
        Ref<Transform> target;
        AnimatedProperty property;
        Vector3 defaultValue;
    };
    void Bind();
    void Sample();
    void Write(const Binding& b, const Vector3& value);

    Fresh<std::vector<Binding>> bindings_;
    Fresh<std::vector<std::vector<int>>> trackBindings_;  ///< per clip, per track: index into bindings_
    Fresh<int, -1> clip_;
    Fresh<float> time_;
};

}  // namespace engine
