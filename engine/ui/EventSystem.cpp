/*
 * Queues injected pointer events and, once per frame, turns them into calls on the components that
 * handle them. Input swaps the queue out, refreshes the canvas registry and passes each event to
 * Down, Move or Up. Down picks the receiving objects and stores them in the pointer's slot; Move
 * and Release send to those stored objects, and Release is the one way a press ends. Handlers run
 * in the middle of these methods and may destroy objects, so pointer state is updated before they
 * are called and objects are kept in weak references.
 */
#include "engine/ui/EventSystem.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRaycast.h"

namespace engine {

namespace {
bool Finite(const Vector2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }
// Takes the number of EventSystem's private Kind, so the order here must follow that enum: Down 0,
// Move 1, Up 2.
const char* KindName(int kind) { return kind == 0 ? "down" : kind == 1 ? "move" : "up"; }
}  // namespace

// The cast goes across from Component to an interface unrelated to it, hence dynamic_cast.
// Disabled components do not count, so the search in FindHandler passes over them to an ancestor.
template <class I>
bool Implements(const GameObject& go) {
    for (const auto& c : go.components())
        if (c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return true;
    return false;
}

template <class I>
GameObject* EventSystem::FindHandler(GameObject* from) {
    for (Transform* t = from ? from->transform() : nullptr; t; t = t->parent())
        if (Implements<I>(*t->gameObject())) return t->gameObject();
    return nullptr;
}

template <class I, class F>
bool EventSystem::Send(GameObject* target, F&& call) {
    if (!target || !target->activeInHierarchy()) return false;
    bool sent = false;
    // By index: a handler may add components, or destroy the object at once.
    RefBase alive(target);
    const auto& components = target->components();
    // The object is tested before the size, because its component list goes away with it.
    for (size_t i = 0; alive && i < components.size(); ++i) {
        Component* c = components[i].get();
        // Checked on each turn, since an earlier handler may have disabled this component or the
        // whole object.
        if (!c->isActiveAndEnabled()) continue;
        if (I* h = dynamic_cast<I*>(c)) {
            // Set before the call, so a handler that throws still counts as reached.
            sent = true;
            World::Guard([&] { call(*h); });
        }
    }
    return sent;
}

EventSystem::EventSystem(World& world) : world_(world) {
    queue_.reserve(64);
    processing_.reserve(64);
}

void EventSystem::InjectPointerDown(int id, const Vector2& p) { Queue(Kind::Down, id, p); }
void EventSystem::InjectPointerMove(int id, const Vector2& p) { Queue(Kind::Move, id, p); }
void EventSystem::InjectPointerUp(int id, const Vector2& p) { Queue(Kind::Up, id, p); }

void EventSystem::Queue(Kind kind, int id, const Vector2& p) {
    // At the limit events of every kind are dropped, ups included. The flag keeps it to one
    // warning until the next Input resets it.
    if (queue_.size() >= kMaxQueued) {
        if (!overflowWarned_)
            Log::Warningf("More than {} pointer events in one frame; dropping the rest of this frame's", kMaxQueued);
        overflowWarned_ = true;
        return;
    }
    queue_.push_back({kind, id, p});
}

void EventSystem::Input(World&) {
    overflowWarned_ = false;
    if (queue_.empty()) return;
    // The two vectors trade places each frame and keep their capacity. The loop below can then
    // walk a list that injections do not touch.
    processing_.swap(queue_);
    ui::CanvasRegistry::Of(world_).Refresh();
    // Handlers may inject more: those go to queue_ and wait for the next frame.
    for (const Queued& e : processing_) {
        // An up is let through even with a bad position, because the press still has to end; Up
        // substitutes the last position.
        if (e.kind != Kind::Up && !Finite(e.position)) {
            Log::Warningf("Pointer {}: ignoring a {} at a position that is not finite", e.pointerId,
                          KindName(static_cast<int>(e.kind)));
            continue;
        }
        switch (e.kind) {
            case Kind::Down: Down(e.pointerId, e.position); break;
            case Kind::Move: Move(e.pointerId, e.position); break;
            case Kind::Up: Up(e.pointerId, e.position); break;
        }
    }
    processing_.clear();
}

Graphic* EventSystem::RaycastAt(const Vector2& screen) {
    ui::CanvasRegistry& registry = ui::CanvasRegistry::Of(world_);
    registry.Refresh();
    return ui::Raycast(registry.drawOrder(), screen);
}

// Uses the draw order as it stands, without a refresh: Input has refreshed the registry before
// dispatching. RaycastAt, which can be called at other times, refreshes for itself.
GameObject* EventSystem::HitAt(const Vector2& position) {
    Graphic* g = ui::Raycast(ui::CanvasRegistry::Of(world_).drawOrder(), position);
    return g ? g->gameObject() : nullptr;
}

bool EventSystem::IsPointerDown(int id) const {
    const Pointer* p = Find(id);
    return p && p->down;
}

int EventSystem::pointersDown() const {
    int n = 0;
    for (const Pointer& p : pointers_) n += p.known && p.down ? 1 : 0;
    return n;
}

EventSystem::Pointer* EventSystem::Find(int id) {
    for (Pointer& p : pointers_)
        if (p.known && p.id == id) return &p;
    return nullptr;
}

const EventSystem::Pointer* EventSystem::Find(int id) const {
    for (const Pointer& p : pointers_)
        if (p.known && p.id == id) return &p;
    return nullptr;
}

// Gives the id a freshly reset slot, or returns null when all slots hold pointers that are down.
// The caller must have checked with Find that the id has no slot yet.
EventSystem::Pointer* EventSystem::Claim(int id) {
    // A free slot, else the pointer that went up longest ago.
    Pointer* best = nullptr;
    for (Pointer& p : pointers_) {
        if (!p.known) {
            best = &p;
            break;
        }
        // A pointer that is down is never evicted. Hover moves also renew lastUsed, so a released
        // pointer that keeps moving outlasts an idle one.
        if (!p.down && (!best || p.lastUsed < best->lastUsed)) best = &p;
    }
    if (!best) return nullptr;
    *best = Pointer{};
    best->id = id;
    best->known = true;
    return best;
}

PointerEventData EventSystem::Data(const Pointer& p, const Vector2& delta, GameObject* hit) const {
    PointerEventData d;
    d.pointerId = p.id;
    d.position = p.position;
    d.delta = delta;
    d.pressPosition = p.pressPosition;
    d.dragging = p.dragging;
    d.hit = hit;
    d.pressed = p.pressed.get();
    return d;
}

void EventSystem::Down(int id, const Vector2& position) {
    Pointer* p = Find(id);
    if (p && p->down) {
        Log::Warningf("Pointer {} went down again without going up; ending its first press", id);
        // Releasing at the old position gives the first press an up with zero delta, and an
        // end-drag if it was dragging. The slot stays known, so the new press goes on using it.
        Release(*p, p->position, false);
    }
    Vector2 delta{0, 0};
    if (p) {
        // A known pointer reports its movement since its last event, even across presses; a newly
        // claimed one reports zero.
        delta = position - p->position;
    } else if (!(p = Claim(id))) {
        Log::Warningf("Pointer {} ignored: {} pointers are down already", id, kMaxPointers);
        return;
    }
    p->lastUsed = ++useCounter_;
    p->down = true;
    p->dragging = false;
    p->position = p->pressPosition = position;
    GameObject* hit = HitAt(position);
    p->pressed = hit;
    // Each interface is searched for separately, so one press can click a near object and drag an
    // ancestor further up.
    p->up = FindHandler<IPointerUpHandler>(hit);
    p->click = FindHandler<IPointerClickHandler>(hit);
    p->beginDrag = FindHandler<IBeginDragHandler>(hit);
    p->drag = FindHandler<IDragHandler>(hit);
    p->endDrag = FindHandler<IEndDragHandler>(hit);
    PointerEventData d = Data(*p, delta, hit);
    Send<IPointerDownHandler>(FindHandler<IPointerDownHandler>(hit), [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
}

void EventSystem::Move(int id, const Vector2& position) {
    Pointer* p = Find(id);
    // A pointer gets its slot at its first down, so moves before that are dropped.
    if (!p) return;
    Vector2 delta = position - p->position;
    p->position = position;
    p->lastUsed = ++useCounter_;
    if (!p->down) return;
    if (!p->dragging) {
        // Without a drag handler the press never turns into a drag, and so can still end in a
        // click however far it has moved.
        if (!p->beginDrag && !p->drag && !p->endDrag) return;
        Vector2 moved = position - p->pressPosition;
        // Compares squares to avoid a root. With a threshold of 10, an offset of (6, 7) gives 85 <
        // 100 and waits, while (6, 8) gives 100 and starts the drag.
        if (glm::dot(moved, moved) < dragThreshold * dragThreshold) return;
        p->dragging = true;
    } else if (delta.x == 0 && delta.y == 0) {
        return;
    } else {
        PointerEventData d = Data(*p, delta, HitAt(position));
        Send<IDragHandler>(p->drag, [&](IDragHandler& h) { h.OnDrag(d); });
        return;
    }
    PointerEventData d = Data(*p, delta, HitAt(position));
    Ref<GameObject> drag = p->drag;  // a begin-drag handler may end the press
    Send<IBeginDragHandler>(p->beginDrag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
    Send<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::Up(int id, Vector2 const& position) {
    Pointer* p = Find(id);
    if (!p || !p->down) {
        Log::Warningf("Pointer {} went up without going down; ignored", id);
        return;
    }
    if (!Finite(position)) {
        Log::Warningf("Pointer {}: an up at a position that is not finite; using its last position", id);
        Release(*p, p->position, true);
        return;
    }
    Release(*p, position, true);
}

// Ends a press: records the event, clears the slot, then sends up, click and end-drag in that
// order. The slot must be cleared only after the event data and the references have been copied
// out of it.
void EventSystem::Release(Pointer& p, const Vector2& position, bool allowClick) {
    Vector2 delta = position - p.position;
    p.position = position;
    p.lastUsed = ++useCounter_;
    GameObject* hit = HitAt(position);
    // Built while the drag flag is still set, so the handlers of a release that ends a drag see
    // dragging as true.
    PointerEventData d = Data(p, delta, hit);
    // The press is over before any handler runs: a handler that asks sees the pointer up.
    // Handlers may destroy objects at once: everything is held weakly between the calls.
    Ref<GameObject> up = p.up, click = p.click, endDrag = p.endDrag, hitRef = hit, pressed = p.pressed;
    bool dragged = p.dragging;
    p.down = p.dragging = false;
    p.pressed = p.up = p.click = p.beginDrag = p.drag = p.endDrag = nullptr;
    // Run again for every handler call, so an object destroyed by an earlier handler shows up as
    // null rather than as a dangling pointer.
    auto current = [&]() -> const PointerEventData& {
        d.hit = hitRef.get();
        d.pressed = pressed.get();
        return d;
    };

    Send<IPointerUpHandler>(up, [&](IPointerUpHandler& h) { h.OnPointerUp(current()); });
    // The search runs after the up handlers, so it sees what they disabled or destroyed. Testing
    // click first matters: with no click handler at all, both sides of the comparison would be
    // null.
    if (allowClick && !dragged && click && FindHandler<IPointerClickHandler>(hitRef.get()) == click.get())
        Send<IPointerClickHandler>(click, [&](IPointerClickHandler& h) { h.OnPointerClick(current()); });
    if (dragged) Send<IEndDragHandler>(endDrag, [&](IEndDragHandler& h) { h.OnEndDrag(current()); });
}

}  // namespace engine
