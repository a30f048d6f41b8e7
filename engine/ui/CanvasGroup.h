#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine {

class Transform;

/// Settings that everything below it inherits: alphas multiply, the flags combine with "and".
class CanvasGroup : public Component {
    ENGINE_OBJECT(CanvasGroup, Component, "engine.CanvasGroup")
public:
    /// Read clamped to 0..1.
    float alpha = 1;
    /// Buttons, toggles and sliders below it respond to pointers.
    bool interactable = true;
    /// Elements below it take pointers; when false, pointers pass through to what lies behind.
    bool blocksRaycasts = true;

    void Describe(FieldVisitor& v) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

namespace ui {
/// What the canvas groups on a path down the hierarchy add up to.
struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    void Apply(const CanvasGroup& group);
};
/// The enabled canvas groups on `t` and its ancestors.
GroupState GroupsAt(const Transform& t);
}  // namespace ui

}  // namespace engine
