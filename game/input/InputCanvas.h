#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventHandlers.h"

namespace Pellora::Systems::Input {

class InputSystem;

/// A full-screen canvas that takes every pointer event of the UI event system and hands it,
/// unchanged, to the input service. It needs a raycast target covering the screen below it.
class InputCanvas : public engine::Component,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler,
                    public engine::IPointerClickHandler,
                    public engine::IBeginDragHandler,
                    public engine::IDragHandler,
                    public engine::IEndDragHandler {
    ENGINE_OBJECT(InputCanvas, engine::Component, "Pellora.Systems.Input.InputCanvas")
public:
    InputCanvas() = default;

    engine::Canvas* canvas();
    /// Forwards to `inputSystem` from now on, rendering through the UI camera at plane distance 100.
    void SetCanvasProperties(InputSystem* inputSystem);

    void OnPointerDown(const engine::PointerEventData& data) override;
    void OnPointerUp(const engine::PointerEventData& data) override;
    void OnPointerClick(const engine::PointerEventData& data) override;
    void OnBeginDrag(const engine::PointerEventData& data) override;
    void OnDrag(const engine::PointerEventData& data) override;
    void OnEndDrag(const engine::PointerEventData& data) override;

private:
    engine::Fresh<engine::Ref<engine::Canvas>> _canvas;
    engine::Fresh<engine::Ref<InputSystem>> inputSystem;
};

}  // namespace Pellora::Systems::Input
