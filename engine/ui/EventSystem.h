#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/EventHandlers.h"

namespace engine {

class Graphic;

// Turns raw pointer input into handler calls. Backends and tests inject downs, moves and ups; they
// queue and are dispatched in the Input stage of the next frame, in the order injected.
//
// Per pointer: a down raycasts and remembers the handlers of the element hit: for each interface, the
// nearest object from the element upwards with an enabled component implementing it (every such
// component on that object gets the event). Up and the drag events go to those, wherever the
// pointer is by then. A drag begins once the pointer is `dragThreshold` pixels from
// where it went down, if the element has a drag handler; the move that crosses the threshold sends
// begin-drag and then drag. An up sends pointer-up, then click (when no drag began and the up lands
// on the same click handler), then end-drag. Deltas are the movement since that pointer's previous
// event.
//
// Odd input is logged and survived: an up without a down is ignored, a second down without an up
// ends the first press (no click), non-finite positions are dropped (an up uses the last known
// position). Moves of pointers that are not down are hover and only track the position.
class EventSystem : public WorldModule {
public:
    static constexpr ModuleOrder kModuleOrder = ModuleOrder::Pointers;
    explicit EventSystem(World& world);
    static EventSystem& Of(World& world) { return world.Module<EventSystem>(); }
    static EventSystem& Current() { return Of(World::Current()); }

    /// Screen pixels between where a pointer went down and where a drag begins.
    float dragThreshold = 10;

    void InjectPointerDown(int pointerId, const Vector2& position);
    void InjectPointerMove(int pointerId, const Vector2& position);
    void InjectPointerUp(int pointerId, const Vector2& position);

    /// The top-most raycast target under a screen point, as the canvases stand now.
    Graphic* RaycastAt(const Vector2& screen);
    bool IsPointerDown(int pointerId) const;
    int pointersDown() const;

    void Input(World& world) override;

    static constexpr int kMaxPointers = 16;
    static constexpr size_t kMaxQueued = 4096;

private:
    enum class Kind : uint8_t { Down, Move, Up };
    struct Queued {
        Kind kind;
        int pointerId;
        Vector2 position;
    };
    struct Pointer {
        int id = 0;
        bool known = false;
        bool down = false;
        bool dragging = false;
        uint64_t lastUsed = 0;
        Vector2 position{0, 0};
        Vector2 pressPosition{0, 0};
        Ref<GameObject> pressed;
        // The objects that handle this press, found when it went down.
        Ref<GameObject> up, click, beginDrag, drag, endDrag;
    };

    void Queue(Kind kind, int pointerId, const Vector2& position);
    void Down(int pointerId, const Vector2& position);
    void Move(int pointerId, const Vector2& position);
    void Up(int pointerId, const Vector2& position);
    void Release(Pointer& p, const Vector2& position, bool allowClick);
    Pointer* Find(int pointerId);
    const Pointer* Find(int pointerId) const;
    Pointer* Claim(int pointerId);
    GameObject* HitAt(const Vector2& position);
    PointerEventData Data(const Pointer& p, const Vector2& delta, GameObject* hit) const;
    /// The nearest object, from `from` upwards, with an enabled component implementing I.
    template <class I>
    static GameObject* FindHandler(GameObject* from);
    /// Calls every enabled component of `target` that implements I; false when there was none.
    template <class I, class F>
    static bool Send(GameObject* target, F&& call);

    World& world_;
    std::vector<Queued> queue_, processing_;
    bool overflowWarned_ = false;
    std::array<Pointer, kMaxPointers> pointers_;
    uint64_t useCounter_ = 0;
};

}  // namespace engine
