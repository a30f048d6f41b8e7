/*
 * Turns a controller authored with names into tables of indices that an animator can walk each
 * frame. Resolve builds the name lookups first, then the default state, then the transitions,
 * since each later step looks names up in the earlier tables. A transition with a bad reference is
 * logged and left out, so the ones in resolved_ have valid state and parameter indices. The
 * accessors resolve on first use and share the cached result afterwards; changes to the authored
 * lists reach the tables when Resolve runs again.
 */
#include "engine/render/AnimatorController.h"

#include "engine/core/Log.h"

namespace engine {

ENGINE_REGISTER(AnimatorController)

void AnimatorParameter::Describe(FieldVisitor& v) {
    v("name", name);
    v("type", type);
    v("default", defaultValue);
}

void AnimatorState::Describe(FieldVisitor& v) {
    v("name", name);
    v("motions", motions);
}

void AnimatorCondition::Describe(FieldVisitor& v) {
    v("parameter", parameter);
    v("value", value);
}

void AnimatorTransition::Describe(FieldVisitor& v) {
    v("from", from);
    v("to", to);
    v("conditions", conditions);
    v("exitTime", exitTime);
    v("duration", duration);
}

void AnimatorController::Describe(FieldVisitor& v) {
    Super::Describe(v);
    v("parameters", parameters);
    v("states", states);
    v("transitions", transitions);
    v("defaultState", defaultState);
}

std::string AnimatorController::Where() const {
    return contentPath().empty() ? "AnimatorController '" + name() + "'" : contentPath();
}

void AnimatorController::Resolve() {
    // Set before any lookup: StateIndex and ParameterIndex below call EnsureResolved, which would
    // otherwise call Resolve again without end.
    resolvedOnce_ = true;
    parameterIndex_.clear();
    stateIndex_.clear();
    resolved_.clear();
    for (size_t i = 0; i < parameters.size(); ++i) parameterIndex_.emplace(parameters[i].name, static_cast<int>(i));
    for (size_t i = 0; i < states.size(); ++i) stateIndex_.emplace(states[i].name, static_cast<int>(i));

    // Without a named default, the first state is used. An empty state list is handled in
    // defaultStateIndex.
    defaultState_ = 0;
    if (!defaultState.empty()) {
        defaultState_ = StateIndex(defaultState);
        if (defaultState_ < 0) {
            Log::Errorf("{}: default state '{}' is not one of its states; starting in the first", Where(), defaultState);
            defaultState_ = 0;
        }
    }

    for (size_t i = 0; i < transitions.size(); ++i) {
        const AnimatorTransition& t = transitions[i];
        ResolvedTransition r{-1, StateIndex(t.to), t.exitTime, t.duration, {}};
        // Checking goes on after a failure, so one pass logs each bad name in the transition
        // before it is dropped.
        bool ok = true;
        // An empty name and "Any" both leave `from` at -1, which matches any current state.
        if (!t.from.empty() && t.from != "Any") {
            r.from = StateIndex(t.from);
            if (r.from < 0) {
                Log::Errorf("{}: transitions[{}] leaves from '{}', which is not a state", Where(), i, t.from);
                ok = false;
            }
        }
        if (r.to < 0) {
            Log::Errorf("{}: transitions[{}] goes to '{}', which is not a state", Where(), i, t.to);
            ok = false;
        }
        for (size_t c = 0; c < t.conditions.size(); ++c) {
            int p = ParameterIndex(t.conditions[c].parameter);
            if (p < 0) {
                Log::Errorf("{}: transitions[{}].conditions[{}] names '{}', which is not a parameter", Where(), i, c,
                            t.conditions[c].parameter);
                ok = false;
                continue;
            }
            bool trigger = parameters[static_cast<size_t>(p)].type == AnimatorParameterType::Trigger;
            // The parameter's type is stored with the condition, so playback need not look it up.
            // For a trigger the authored value is carried along but not compared.
            r.conditions.push_back({p, t.conditions[c].value, trigger});
        }
        // Testing `ok` first avoids a second, misleading error when the conditions are empty
        // because their parameters were not found.
        if (ok && r.conditions.empty() && r.exitTime <= 0) {
            // It would fire every frame.
            Log::Errorf("{}: transitions[{}] has no conditions and no exit time", Where(), i);
            ok = false;
        }
        if (ok) resolved_.push_back(std::move(r));
    }
}

void AnimatorController::EnsureResolved() const {
    // The cast lets const lookups fill the tables on demand.
    if (!resolvedOnce_) const_cast<AnimatorController*>(this)->Resolve();
}

int AnimatorController::ParameterIndex(std::string_view name) const {
    EnsureResolved();
    auto it = parameterIndex_.find(name);
    return it == parameterIndex_.end() ? -1 : it->second;
}

int AnimatorController::StateIndex(std::string_view name) const {
    EnsureResolved();
    auto it = stateIndex_.find(name);
    return it == stateIndex_.end() ? -1 : it->second;
}

int AnimatorController::defaultStateIndex() const {
    EnsureResolved();
    // With no states, -1 tells the animator that there is nothing to play; index 0 would point
    // past the end of the list.
    return states.empty() ? -1 : defaultState_;
}

const std::vector<AnimatorController::ResolvedTransition>& AnimatorController::resolvedTransitions() const {
    EnsureResolved();
    return resolved_;
}

}  // namespace engine
