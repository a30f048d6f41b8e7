#pragma once
#include "engine/core/Math.h"

namespace engine {

class GameObject;

/// One pointer event as handlers see it; valid for the duration of the call. Positions are screen
/// pixels, origin bottom-left.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position{0, 0};
    /// Movement since this pointer's previous event.
    Vector2 delta{0, 0};
    Vector2 pressPosition{0, 0};
    /// A drag has begun on this press.
    bool dragging = false;
    /// The element under the pointer at this event (the object of the raycast target hit), or null.
    GameObject* hit = nullptr;
    /// The element the pointer went down on, or null.
    GameObject* pressed = nullptr;
};

// A component receives pointer events by implementing these. The event system sends each event to
// the nearest object, from the element hit upwards, with an enabled component implementing the
// interface.
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& data) = 0;
};

/// Sent to the handler of the element the pointer went down on, wherever it goes up.
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& data) = 0;
};

/// Down and up reach the same click handler, and no drag began in between.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& data) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& data) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& data) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& data) = 0;
};

}  // namespace engine
