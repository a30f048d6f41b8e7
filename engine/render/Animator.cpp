/*
 * Runs a state machine over a controller's states and poses transforms from the result. Bind
 * records each target's rest pose and maps the motions of each state to entries in bindings_;
 * Restart then loads the parameter values and the default state. Each Advance moves the clocks,
 * takes at most one transition whose conditions hold, and calls Apply, which sums weighted motion
 * offsets and writes them on top of the rest poses. Setters change values_, which the next Advance
 * reads. The indices in values_ and state_ belong to the controller in bound_, so the calls that
 * change or use them run EnsureBound first.
 */
#include "engine/render/Animator.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

ENGINE_REGISTER(Animator)

void Animator::Describe(FieldVisitor& v) {
    Super::Describe(v);
    v("controller", controller);
    v("speed", speed);
}

void Animator::Awake() { Bind(); }

void Animator::OnEnable() {
    // EnsureBound restarts only after a change of controller, so the restart below is still needed
    // when the same one is enabled again.
    EnsureBound();
    Restart();
}

void Animator::OnDisable() { Rest(); }

void Animator::Update() { Advance(Time::deltaTime()); }

// Notices a replaced controller by its pointer. The order matters: Rest puts the old targets back
// before Bind reads poses, or a half-animated pose would be recorded as the rest pose, and Restart
// needs the bound_ that Bind sets.
void Animator::EnsureBound() {
    if (bound_ != controller.get()) {
        Rest();
        Bind();
        Restart();
    }
}

void Animator::Bind() {
    bound_ = controller.get();
    bindings_.clear();
    motionBindings_.clear();
    if (!bound_) return;
    const auto& states = bound_->states;
    motionBindings_.resize(states.size());
    for (size_t s = 0; s < states.size(); ++s) {
        for (const ProceduralMotion& m : states[s].motions) {
            Transform* t = m.target.empty() ? transform() : transform()->Find(m.target);
            if (!t) {
                Log::Warningf("Animator on '{}': state '{}' moves '{}', which is not below it", gameObject()->name(),
                              states[s].name, m.target);
                motionBindings_[s].push_back(-1);
                continue;
            }
            // One entry per transform, whatever number of motions or states move it, so that their
            // offsets add up in one place and the rest pose is stored once.
            auto it = std::find_if(bindings_.begin(), bindings_.end(), [t](const Binding& b) { return b.target.get() == t; });
            if (it == bindings_.end()) {
                bindings_.push_back({t, t->localPosition(), t->localRotation(), t->localScale(), {}});
                it = bindings_.end() - 1;
            }
            motionBindings_[s].push_back(static_cast<int>(it - bindings_.begin()));
        }
    }
}

void Animator::Restart() {
    values_.assign(bound_ ? bound_->parameters.size() : 0, 0);
    // Triggers start cleared even if their default value is true; only bools take it.
    if (bound_)
        for (size_t i = 0; i < values_.size(); ++i)
            values_[i] = bound_->parameters[i].type == AnimatorParameterType::Bool && bound_->parameters[i].defaultValue;
    state_ = bound_ ? bound_->defaultStateIndex() : -1;
    previous_ = -1;
    stateTime_ = previousTime_ = fade_ = 0;
}

int Animator::Parameter(std::string_view name, AnimatorParameterType type, const char* call) const {
    int p = bound_ ? bound_->ParameterIndex(name) : -1;
    // The second test covers parameters added to the controller after values_ was sized by
    // Restart.
    if (p < 0 || static_cast<size_t>(p) >= values_.size()) {
        Log::Warningf("Animator on '{}': {}(\"{}\"): no such parameter", gameObject()->name(), call, name);
        return -1;
    }
    if (bound_->parameters[static_cast<size_t>(p)].type != type) {
        Log::Warningf("Animator on '{}': {}(\"{}\"): the parameter is not a {}", gameObject()->name(), call, name,
                      type == AnimatorParameterType::Bool ? "bool" : "trigger");
        return -1;
    }
    return p;
}

void Animator::SetBool(std::string_view name, bool value) {
    EnsureBound();
    if (int p = Parameter(name, AnimatorParameterType::Bool, "SetBool"); p >= 0) values_[static_cast<size_t>(p)] = value;
}

// Being const, this cannot rebind, so it answers for the controller bound last. It does not check
// the type: a trigger reads as true while it is set.
bool Animator::GetBool(std::string_view name) const {
    int p = bound_ ? bound_->ParameterIndex(name) : -1;
    return p >= 0 && static_cast<size_t>(p) < values_.size() && values_[static_cast<size_t>(p)];
}

void Animator::SetTrigger(std::string_view name) {
    EnsureBound();
    if (int p = Parameter(name, AnimatorParameterType::Trigger, "SetTrigger"); p >= 0) values_[static_cast<size_t>(p)] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
    EnsureBound();
    if (int p = Parameter(name, AnimatorParameterType::Trigger, "ResetTrigger"); p >= 0)
        values_[static_cast<size_t>(p)] = 0;
}

std::string_view Animator::currentState() const {
    if (!bound_ || state_ < 0) return {};
    return bound_->states[static_cast<size_t>(state_)].name;
}

void Animator::Advance(float seconds) {
    EnsureBound();
    if (!bound_ || state_ < 0) return;
    float step = seconds * speed;
    stateTime_ += step;
    // The state being left keeps its own clock running, so its motions go on while they fade out.
    if (previous_ >= 0) {
        previousTime_ += step;
        fade_ += step;
        if (fade_ >= fadeDuration_) previous_ = -1;
    }
    for (const auto& t : bound_->resolvedTransitions()) {
        // A negative `from` means any state. Such a transition is skipped when it leads to the
        // current state, or it could restart that state on each call while its conditions hold.
        // One with a named `from` may lead back to itself.
        if (t.from >= 0 ? t.from != state_ : t.to == state_) continue;
        if (stateTime_ < t.exitTime) continue;
        bool holds = std::all_of(t.conditions.begin(), t.conditions.end(), [this](const auto& c) {
            bool v = values_[static_cast<size_t>(c.parameter)];
            return c.trigger ? v : v == c.value;
        });
        if (!holds) continue;
        // Triggers are consumed once the whole transition is accepted, so one whose other
        // conditions fail stays set for later.
        for (const auto& c : t.conditions)
            if (c.trigger) values_[static_cast<size_t>(c.parameter)] = 0;
        // The old state and its time are saved before being overwritten. A duration of zero keeps
        // no previous state, which makes a hard cut and spares Apply a division by zero.
        previous_ = t.duration > 0 ? state_ : -1;
        previousTime_ = stateTime_;
        state_ = t.to;
        stateTime_ = 0;
        fade_ = 0;
        fadeDuration_ = t.duration;
        // The first match in list order wins, and its successor's transitions wait for the next
        // call.
        break;
    }
    Apply();
}

void Animator::Apply() {
    for (Binding& b : bindings_) b.offset = {};
    // With fade_ at 0.1 of a 0.4 second fade, the new state weighs 0.25 and the old one 0.75.
    // Without a fade the current state has full weight.
    float w = previous_ >= 0 ? std::clamp(fade_ / fadeDuration_, 0.0f, 1.0f) : 1.0f;
    auto add = [this](int state, float time, float weight) {
        // The controller may have been edited since it was bound: only what was bound moves.
        if (static_cast<size_t>(state) >= motionBindings_.size()) return;
        const auto& motions = bound_->states[static_cast<size_t>(state)].motions;
        const auto& slots = motionBindings_[static_cast<size_t>(state)];
        for (size_t i = 0; i < std::min(motions.size(), slots.size()); ++i)
            if (slots[i] >= 0) bindings_[static_cast<size_t>(slots[i])].offset.Add(motions[i], time, weight);
    };
    add(state_, stateTime_, w);
    if (previous_ >= 0) add(previous_, previousTime_, 1 - w);
    for (Binding& b : bindings_) {
        Transform* t = b.target.get();
        if (!t) continue;
        // Most parts are only turned; a value a part holds already is no move (the setters see to it).
        t->SetLocalPosition(b.restPosition + b.offset.position);
        t->SetLocalRotation(b.restRotation * b.offset.rotation);
        t->SetLocalScale(b.restScale * b.offset.scale);
    }
}

void Animator::Rest() {
    for (Binding& b : bindings_)
        if (Transform* t = b.target.get()) {
            t->SetLocalPosition(b.restPosition);
            t->SetLocalRotation(b.restRotation);
            t->SetLocalScale(b.restScale);
        }
}

}  // namespace engine
