#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine {

class RectTransform;

/// Base of the controls that respond to pointers (buttons, toggles, sliders).
class Selectable : public Component {
    ENGINE_OBJECT(Selectable, Component, "engine.Selectable")
public:
    bool interactable = true;

    void Describe(FieldVisitor& v) override;
    void Awake() override;

    /// Active and enabled, its own flag on, and every enabled canvas group above it interactable.
    bool IsInteractable() const;
    RectTransform* rectTransform() const;
};

}  // namespace engine
