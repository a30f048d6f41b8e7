#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Object.h"
#include "engine/render/AnimatorController.h"

namespace engine {

class Transform;

// Plays an AnimatorController on the transforms below its object: the current state's motions
// are added to each target's rest pose (its pose when the animator was created), and a
// transition cross-fades from the old state's motions to the new one's. Targets belong to the
// animator: other code moving them is overwritten every frame, so game code moves the object
// the animator sits on, or its parents, and the motions move the parts below.
//
// Enabling starts over in the default state with the default parameter values (a pooled or
// reloaded model starts clean); disabling puts the targets back at rest.
class Animator : public Component {
    ENGINE_OBJECT(Animator, Component, "engine.Animator")
public:
    Animator() = default;
    void Describe(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void SetBool(std::string_view name, bool value);
    /// False for a parameter the controller does not have.
    bool GetBool(std::string_view name) const;
    /// Stays set until a transition consumes it or ResetTrigger clears it.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    /// Moves the animation on by `seconds` of game time (times `speed`); Update calls it.
    void Advance(float seconds);
    /// Empty without a controller.
    std::string_view currentState() const;
    bool IsInTransition() const { return previous_ >= 0; }
    /// Seconds (times speed) in the current state.
    float stateTime() const { return stateTime_; }

    std::shared_ptr<AnimatorController> controller;
    float speed = 1;

private:
    struct Binding {
        Ref<Transform> target;
        Vector3 restPosition;
        Quaternion restRotation;
        Vector3 restScale;
        PoseOffset offset;
    };
    void Bind();
    void EnsureBound();
    void Restart();
    void Apply();
    void Rest();
    /// -1, with a warning naming the call, for a parameter that is missing or of another type.
    int Parameter(std::string_view name, AnimatorParameterType type, const char* call) const;

    Fresh<const AnimatorController*> bound_;
    Fresh<std::vector<Binding>> bindings_;
    Fresh<std::vector<std::vector<int>>> motionBindings_;  ///< per state, per motion: index into bindings_
    Fresh<std::vector<char>> values_;                      ///< per parameter
    Fresh<int, -1> state_;
    Fresh<int, -1> previous_;
    Fresh<float> stateTime_;
    Fresh<float> previousTime_;
    Fresh<float> fade_;
    Fresh<float> fadeDuration_;
};

}  // namespace engine
