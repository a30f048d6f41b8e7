#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/content/DataAsset.h"
#include "engine/core/Fields.h"
#include "engine/render/ProceduralMotion.h"

namespace engine {

enum class AnimatorParameterType { Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    bool defaultValue = false;
    void Describe(FieldVisitor& v);
};

struct AnimatorState {
    std::string name;
    std::vector<ProceduralMotion> motions;
    void Describe(FieldVisitor& v);
};

/// Holds when a bool parameter has `value`, or when a trigger is set (which the transition consumes).
struct AnimatorCondition {
    std::string parameter;
    bool value = true;
    void Describe(FieldVisitor& v);
};

struct AnimatorTransition {
    /// Empty or "Any": from whichever state is current (never into the state it is in).
    std::string from;
    std::string to;
    /// All must hold. Without any, the transition fires once `exitTime` has passed.
    std::vector<AnimatorCondition> conditions;
    /// Seconds spent in `from` before the transition may fire.
    float exitTime = 0;
    /// Seconds of cross-fade between the two states' motions.
    float duration = 0.2f;
    void Describe(FieldVisitor& v);
};

// The states of an animated model and how it moves between them, as content:
// {"type": "engine.AnimatorController", "fields": {"parameters": [...], "states": [...],
//  "transitions": [...], "defaultState": "Run"}}. Names are resolved once (after loading, or on
// first use when built in code); a name that resolves to nothing is logged and that transition
// or condition is left out.
class AnimatorController : public DataAsset {
    ENGINE_OBJECT(AnimatorController, DataAsset, "engine.AnimatorController")
public:
    struct ResolvedCondition {
        int parameter;
        bool value;
        bool trigger;
    };
    struct ResolvedTransition {
        int from;  ///< -1: any state
        int to;
        float exitTime;
        float duration;
        std::vector<ResolvedCondition> conditions;
    };

    AnimatorController() = default;
    AnimatorController(const AnimatorController&) = default;
    void Describe(FieldVisitor& v) override;
    void OnValidate() override { Resolve(); }

    /// Resolves names again after the lists were changed in code.
    void Resolve();
    /// -1 when there is none of that name.
    int ParameterIndex(std::string_view name) const;
    int StateIndex(std::string_view name) const;
    int defaultStateIndex() const;
    const std::vector<ResolvedTransition>& resolvedTransitions() const;

    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    /// Empty: the first state.
    std::string defaultState;

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    using NameIndex = std::unordered_map<std::string, int, NameHash, std::equal_to<>>;
    void EnsureResolved() const;
    std::string Where() const;

    NameIndex parameterIndex_, stateIndex_;
    std::vector<ResolvedTransition> resolved_;
    int defaultState_ = 0;
    bool resolvedOnce_ = false;
};

}  // namespace engine

ENGINE_ENUM(engine::AnimatorParameterType, {engine::AnimatorParameterType::Bool, "Bool"},
            {engine::AnimatorParameterType::Trigger, "Trigger"})
