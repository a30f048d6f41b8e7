#pragma once
#include <vector>

#include "engine/content/ClickTarget.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Listener.h"
#include "engine/ui/Selectable.h"

namespace engine {

/// Calls its authored click targets, then its code listeners, on a click while interactable.
class Button : public Selectable, public IPointerClickHandler {
    ENGINE_OBJECT(Button, Selectable, "engine.Button")
public:
    ui::ListenerList<> onClick;
    /// Authored as "onClick": methods of other components, called in order.
    std::vector<ClickTarget> clickTargets;

    void Describe(FieldVisitor& v) override;
    void OnPointerClick(const PointerEventData& data) override;
    /// What a click does; nothing when not interactable.
    void Press();
};

}  // namespace engine
