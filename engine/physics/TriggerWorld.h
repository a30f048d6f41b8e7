#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/WorldShape.h"

namespace engine {

// Trigger contacts of the world's enabled colliders, found at the physics step of every frame from
// the transforms as they stand then.
//
// Broadphase: the colliders' bounds along one axis (the one along which their centres spread
// most) are kept sorted from frame to frame; objects move little per frame, so an insertion sort
// does almost no work, and a sweep over the sorted intervals yields the candidate pairs. A
// collider at rest (its transform's pose and its own values as at the last step) keeps its shape,
// and a pair of two such colliders keeps its contact state without a new overlap test.
// Contacts are kept as a sorted list of pair keys; this step's list merged with the last one gives
// the enters and exits, ordered by when the colliders registered (so the order of a step's events
// does not hang on slot reuse).
//
// A collider that moved farther than its own size since the last step (one long frame) could pass
// through a thin trigger between two steps: for it, a pair that was not in contact also enters
// when the volume it went through on the way (straight, at its orientation of now) touches the
// other. The next step then sees it past the trigger and sends the exit. A collider that has just
// registered has no way behind it. Events are queued first and delivered after, so callbacks can move,
// deactivate or destroy anything. A collider that stops taking part (disabled, deactivated,
// destroyed) queues an exit for each of its contacts: delivered at the next step, or at once to
// the other side when the collider is destroyed first. A contact that ends before its enter was
// delivered sends neither.
class TriggerWorld final : public WorldModule {
public:
    static constexpr ModuleOrder kModuleOrder = ModuleOrder::Physics;
    explicit TriggerWorld(World& world);

    void Physics(World& world) override;

    size_t colliderCount() const { return registered_; }
    size_t contactCount() const { return contacts_.size(); }
    /// Pairs whose bounds overlapped along the sweep axis in the last step: what the broadphase kept.
    size_t lastCandidatePairs() const { return candidates_; }

private:
    friend class Collider;
    struct Proxy {
        Collider* collider = nullptr;
        GameObject* object = nullptr;
        int contacts = 0;
        uint64_t serial = 0;  // registration order: events name the earlier collider first
    };
    // A collider's bounds, kept in sweep order.
    struct Interval {
        float min[3], max[3];
        uint32_t proxy;
        uint32_t body;  // its shape in bodies_
        bool trigger;
    };
    struct Body {
        WorldShape shape;
        GameObject* object = nullptr;
        bool trigger = false;
        bool placed = false;  // has a shape of the last step to have moved from
        bool swept = false;   // moved farther than its own size: its way is checked too
        // As it was at the last step (same shape and trigger flag, and not swept then either): a
        // pair of two such sides touches now exactly when it touched then.
        bool kept = false;
    };
    struct Event {
        Ref<Collider> a, b;  // a registered before b
        uint64_t serialA, serialB;
        bool enter;
        bool done;
        bool operator<(const Event& o) const {
            return serialA != o.serialA ? serialA < o.serialA : serialB < o.serialB;
        }
    };

    void Register(Collider& c);
    void Unregister(Collider& c);
    /// The collider is being destroyed: its queued exits go to the other sides now.
    void Forget(Collider& c);

    void Refresh();
    void SortIntervals();
    void FindContacts();
    void Deliver();
    static Event MakeEvent(const Proxy& x, const Proxy& y, bool enter);
    void QueueSorted(std::vector<Event>& events);
    void Release(const Event& e);
    bool CancelUndeliveredEnter(const Collider* a, const Collider* b);
    static void Send(const Ref<Collider>& self, const Ref<Collider>& other, bool enter);

    std::vector<Proxy> proxies_;
    std::vector<uint32_t> free_;      // proxy slots free for reuse
    std::vector<uint32_t> released_;  // freed since the last step; still named in intervals_
    std::vector<uint32_t> added_;     // registered since the last step
    std::vector<Interval> intervals_;
    std::vector<Body> shapes_;  // by proxy slot
    // What a slot's shape was taken from: while none of it changes (a collider at rest), the
    // shape of the last step stands and is not taken again.
    struct ShapeKey {
        const Transform* transform = nullptr;
        uint64_t pose = 0;
        Collider::ShapeInputs inputs;
    };
    std::vector<ShapeKey> keys_;  // by proxy slot
    std::vector<Body> bodies_;  // in the sweep order of the step before: nearly the order the sweep reads
    std::vector<Vector3> moved_;  // by proxy slot: how far a swept collider's centre went this step
    std::vector<uint64_t> contacts_, next_;
    std::vector<Event> queue_, exits_, enters_;
    uint64_t nextSerial_ = 1;
    size_t registered_ = 0;
    size_t candidates_ = 0;
    size_t cursor_ = 0;  // the event being delivered
    bool delivering_ = false;
    int axis_ = 0;
    bool resort_ = true;
    static constexpr int kAxisSteps = 16;
    static constexpr size_t kPrefetchFrom = 256;  // slots; fewer stay in the cache between steps
    int stepsOnAxis_ = 0;
};

}  // namespace engine
