#include "engine/physics/TriggerWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

namespace engine {
namespace {
uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}
uint32_t First(uint64_t key) {
    return static_cast<uint32_t>(key >> 32);
}
uint32_t Second(uint64_t key) {
    return static_cast<uint32_t>(key);
}

void Prefetch(const void* p, int cacheLines) {
    for (int i = 0; i < cacheLines; ++i) __builtin_prefetch(static_cast<const char*>(p) + 64 * i);
}
}  // namespace

TriggerWorld::TriggerWorld(World&) {
    // A few contacts end or begin at once as a rule: the first such step does not grow the lists.
    exits_.reserve(16);
    enters_.reserve(16);
    queue_.reserve(16);
    // Nor do the first contacts of a run (the two lists trade places every step).
    contacts_.reserve(32);
    next_.reserve(32);
}

void TriggerWorld::Physics(World&) {
    Refresh();
    SortIntervals();
    FindContacts();
    Deliver();
}

// ---------------------------------------------------------------- registration

void TriggerWorld::Register(Collider& c) {
    if (c.proxy_ >= 0) return;
    uint32_t id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = static_cast<uint32_t>(proxies_.size());
        proxies_.emplace_back();
        // Room for every slot to be released at once: unregistering never allocates.
        released_.reserve(proxies_.capacity());
        free_.reserve(proxies_.capacity());
    }
    proxies_[id] = Proxy{};
    proxies_[id].collider = &c;
    proxies_[id].object = c.gameObject();
    proxies_[id].serial = nextSerial_++;
    c.proxy_ = static_cast<int>(id);
    added_.push_back(id);
    ++registered_;
}

void TriggerWorld::Unregister(Collider& c) {
    if (c.proxy_ < 0) return;
    auto id = static_cast<uint32_t>(c.proxy_);
    if (proxies_[id].contacts > 0) {
        exits_.clear();
        size_t kept = 0;
        for (size_t k = 0; k < contacts_.size(); ++k) {
            uint64_t key = contacts_[k];
            uint32_t lo = First(key), hi = Second(key);
            if (lo != id && hi != id) {
                contacts_[kept++] = key;
                continue;
            }
            --proxies_[lo].contacts;
            --proxies_[hi].contacts;
            Event exit = MakeEvent(proxies_[lo], proxies_[hi], false);
            if (!CancelUndeliveredEnter(exit.a.get(), exit.b.get())) exits_.push_back(exit);
        }
        contacts_.resize(kept);
        QueueSorted(exits_);
    }
    proxies_[id] = Proxy{};
    released_.push_back(id);
    c.proxy_ = -1;
    --registered_;
}

void TriggerWorld::Forget(Collider& c) {
    for (size_t k = delivering_ ? cursor_ + 1 : 0; k < queue_.size() && c.queued_ > 0; ++k) {
        if (queue_[k].done) continue;
        bool first = queue_[k].a.get() == &c;
        if (!first && queue_[k].b.get() != &c) continue;
        queue_[k].done = true;
        Event e = queue_[k];
        Release(e);
        if (!e.enter) Send(first ? e.b : e.a, first ? e.a : e.b, false);
    }
}

// ---------------------------------------------------------------- the step

void TriggerWorld::Refresh() {
    // The sweep axis follows how the centres spread, which changes slowly: it is chosen again
    // when colliders come or go, and every few steps otherwise. (It decides only how much the
    // sweep compares, never which pairs touch.)
    const bool chooseAxis = !added_.empty() || !released_.empty() || ++stepsOnAxis_ >= kAxisSteps;
    if (chooseAxis) stepsOnAxis_ = 0;
    if (!released_.empty()) {
        size_t kept = 0;
        for (const Interval& iv : intervals_)
            if (proxies_[iv.proxy].collider) intervals_[kept++] = iv;
        intervals_.resize(kept);
    }
    const size_t slots = proxies_.size();
    // The per-slot lists grow with the slot table (which grows when colliders register, doubling):
    // a collider that goes live mid-run within that room grows nothing here.
    if (shapes_.capacity() < proxies_.capacity()) {
        shapes_.reserve(proxies_.capacity());
        moved_.reserve(proxies_.capacity());
        keys_.reserve(proxies_.capacity());
        bodies_.reserve(proxies_.capacity());
        intervals_.reserve(proxies_.capacity());
    }
    shapes_.resize(slots);
    moved_.resize(slots);
    keys_.resize(slots);
    for (uint32_t id : added_) {
        shapes_[id].placed = false;
        if (proxies_[id].collider) intervals_.push_back(Interval{{0, 0, 0}, {0, 0, 0}, id, 0, false});
    }
    added_.clear();
    // Slots freed since the last step were still named by intervals until now.
    free_.insert(free_.end(), released_.begin(), released_.end());
    released_.clear();

    // A collider at rest keeps its shape; it did not move, so it has no way behind it.
    auto take = [this](uint32_t i) {
        const Proxy& p = proxies_[i];
        Body& body = shapes_[i];
        const bool wasSwept = body.swept, wasTrigger = body.trigger;
        body.trigger = p.collider->isTrigger;
        ShapeKey& key = keys_[i];
        const Transform* transform = p.object->transform();
        const uint64_t pose = transform->poseStamp();
        const Collider::ShapeInputs inputs = p.collider->shapeInputs();
        if (body.placed && key.transform == transform && key.pose == pose &&
            std::memcmp(&key.inputs, &inputs, sizeof inputs) == 0) {
            body.swept = false;
            body.kept = !wasSwept && wasTrigger == body.trigger;
            return;
        }
        body.kept = false;
        key = ShapeKey{transform, pose, inputs};
        const Vector3 was = body.shape.center;
        body.shape = p.collider->ComputeWorldShape();
        body.object = p.object;
        // No way behind a collider that was not there at the last step, nor from or to a broken
        // (not finite) place.
        const Vector3 moved = body.shape.center - was;
        const Vector3 size = body.shape.max - body.shape.min;
        body.swept = body.placed &&
                     (std::abs(moved.x) > size.x || std::abs(moved.y) > size.y || std::abs(moved.z) > size.z);
        if (body.swept) {
            body.swept = std::isfinite(moved.x + moved.y + moved.z + size.x + size.y + size.z);
            moved_[i] = moved;
        }
        body.placed = true;
    };
    // Many shapes are taken in slot order, which is close to the order the objects were made in,
    // and so close to their order in memory; the ones some slots ahead are requested early, so
    // that the walk does not wait for each in turn. A few dozen stay in the cache from step to
    // step: those are taken through the intervals, which name every registered collider once
    // (the order of the taking changes nothing), so that free slots cost nothing. Then the shapes
    // are copied into sweep order.
    constexpr size_t kAhead = 8;
    const bool ahead = slots >= kPrefetchFrom;
    if (ahead) {
        for (size_t i = 0; i < slots; ++i) {
            if (i + 2 * kAhead < slots && proxies_[i + 2 * kAhead].collider) {
                Prefetch(proxies_[i + 2 * kAhead].collider, 2);
                Prefetch(proxies_[i + 2 * kAhead].object, 2);
            }
            if (i + kAhead < slots && proxies_[i + kAhead].collider)
                Prefetch(proxies_[i + kAhead].object->transform(), 4);
            if (proxies_[i].collider) take(static_cast<uint32_t>(i));
        }
    } else {
        for (const Interval& iv : intervals_) take(iv.proxy);
    }
    const size_t n = intervals_.size();
    bodies_.resize(n);
    double sum[3] = {0, 0, 0}, squares[3] = {0, 0, 0};
    size_t counted = 0;
    for (size_t i = 0; i < n; ++i) {
        if (ahead && i + kAhead < n) Prefetch(&shapes_[intervals_[i + kAhead].proxy], 2);
        Interval& iv = intervals_[i];
        const Body& taken = shapes_[iv.proxy];
        Body& body = bodies_[i];
        // A side that stands as at the last step, still at the place of the sweep order its copy
        // was made for, keeps that copy and its bounds (no way behind it then or now).
        const bool kept = taken.kept && iv.body == i;
        if (kept) {
            body.swept = false;
            body.kept = true;
            if (!chooseAxis) continue;
        } else {
            body = taken;
            iv.body = static_cast<uint32_t>(i);
        }
        iv.trigger = body.trigger;
        const Vector3& lo = body.shape.min;
        const Vector3& hi = body.shape.max;
        if (!(lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z)) {
            // A broken transform (NaN) must not break the sort's ordering: park it past everything.
            for (int k = 0; k < 3; ++k) iv.min[k] = iv.max[k] = std::numeric_limits<float>::infinity();
            continue;
        }
        ++counted;
        for (int k = 0; k < 3; ++k) {
            if (!kept) {
                iv.min[k] = lo[k];
                iv.max[k] = hi[k];
            }
            if (!chooseAxis) continue;
            double c = 0.5 * (static_cast<double>(lo[k]) + hi[k]);
            sum[k] += c;
            squares[k] += c * c;
        }
        if (body.swept) {
            // Its bounds reach back over its way.
            const Vector3& moved = moved_[iv.proxy];
            for (int k = 0; k < 3; ++k) {
                iv.min[k] -= std::max(moved[k], 0.0f);
                iv.max[k] -= std::min(moved[k], 0.0f);
            }
        }
    }
    // Sweep along the axis the centres spread along most, with some hysteresis so that a near tie
    // does not resort every frame.
    if (chooseAxis && counted > 0) {
        double count = static_cast<double>(counted);
        double spread[3];
        for (int k = 0; k < 3; ++k) spread[k] = squares[k] / count - (sum[k] / count) * (sum[k] / count);
        int best = static_cast<int>(std::max_element(spread, spread + 3) - spread);
        if (best != axis_ && spread[best] > 1.5 * spread[axis_]) {
            axis_ = best;
            resort_ = true;
        }
    }
}

void TriggerWorld::SortIntervals() {
    const int axis = axis_;
    auto byMin = [axis](const Interval& x, const Interval& y) { return x.min[axis] < y.min[axis]; };
    if (resort_) {
        std::sort(intervals_.begin(), intervals_.end(), byMin);
        resort_ = false;
        return;
    }
    // Nearly sorted from the last step; a full sort once many intervals jumped (teleports, new
    // colliders appended at the end).
    const size_t n = intervals_.size();
    const size_t budget = 4 * n + 64;
    size_t moves = 0;
    for (size_t i = 1; i < n; ++i) {
        if (!byMin(intervals_[i], intervals_[i - 1])) continue;
        Interval x = intervals_[i];
        size_t j = i;
        while (j > 0 && byMin(x, intervals_[j - 1])) {
            intervals_[j] = intervals_[j - 1];
            --j;
        }
        intervals_[j] = x;
        moves += i - j;
        if (moves > budget) {
            std::sort(intervals_.begin(), intervals_.end(), byMin);
            return;
        }
    }
}

void TriggerWorld::FindContacts() {
    next_.clear();
    size_t candidates = 0;
    const int a0 = axis_, a1 = (axis_ + 1) % 3, a2 = (axis_ + 2) % 3;
    const size_t n = intervals_.size();
    for (size_t i = 0; i < n; ++i) {
        const Interval& a = intervals_[i];
        const float end = a.max[a0];
        for (size_t j = i + 1; j < n; ++j) {
            const Interval& b = intervals_[j];
            if (b.min[a0] > end) break;
            ++candidates;
            if (!a.trigger && !b.trigger) continue;
            if (b.min[a1] > a.max[a1] || a.min[a1] > b.max[a1] || b.min[a2] > a.max[a2] ||
                a.min[a2] > b.max[a2])
                continue;
            const Body& ba = bodies_[a.body];
            const Body& bb = bodies_[b.body];
            if (ba.object == bb.object) continue;
            if (ba.kept && bb.kept) {
                // Neither side changed: the pair touches as it did at the last step.
                const uint64_t key = PairKey(a.proxy, b.proxy);
                if (std::binary_search(contacts_.begin(), contacts_.end(), key)) next_.push_back(key);
                continue;
            }
            if (Overlaps(ba.shape, bb.shape)) {
                next_.push_back(PairKey(a.proxy, b.proxy));
            } else if (ba.swept || bb.swept) {
                // Only an enter comes from the way: a contact that held goes on as it stands now.
                const uint64_t key = PairKey(a.proxy, b.proxy);
                // The other side is taken where it stands unless it is swept too.
                if (std::binary_search(contacts_.begin(), contacts_.end(), key)) continue;
                Vector3 moved{0, 0, 0};
                if (ba.swept) moved += moved_[a.proxy];
                if (bb.swept) moved -= moved_[b.proxy];
                if (OverlapsSwept(ba.shape, moved, bb.shape)) next_.push_back(key);
            }
        }
    }
    candidates_ = candidates;
    std::sort(next_.begin(), next_.end());

    // Exits first, then enters: an object passing from one trigger into the next leaves the first.
    exits_.clear();
    enters_.clear();
    size_t i = 0, j = 0;
    while (i < contacts_.size() || j < next_.size()) {
        if (j == next_.size() || (i < contacts_.size() && contacts_[i] < next_[j])) {
            uint32_t lo = First(contacts_[i]), hi = Second(contacts_[i]);
            --proxies_[lo].contacts;
            --proxies_[hi].contacts;
            exits_.push_back(MakeEvent(proxies_[lo], proxies_[hi], false));
            ++i;
        } else if (i == contacts_.size() || next_[j] < contacts_[i]) {
            uint32_t lo = First(next_[j]), hi = Second(next_[j]);
            ++proxies_[lo].contacts;
            ++proxies_[hi].contacts;
            enters_.push_back(MakeEvent(proxies_[lo], proxies_[hi], true));
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
    QueueSorted(exits_);
    QueueSorted(enters_);
    contacts_.swap(next_);
}

void TriggerWorld::Deliver() {
    delivering_ = true;
    // Callbacks may append (exits of colliders they disable): those are delivered in this walk.
    for (cursor_ = 0; cursor_ < queue_.size(); ++cursor_) {
        if (queue_[cursor_].done) continue;
        queue_[cursor_].done = true;
        Event e = queue_[cursor_];
        Release(e);
        Send(e.a, e.b, e.enter);
        Send(e.b, e.a, e.enter);
    }
    queue_.clear();
    cursor_ = 0;
    delivering_ = false;
}

// ---------------------------------------------------------------- events

TriggerWorld::Event TriggerWorld::MakeEvent(const Proxy& x, const Proxy& y, bool enter) {
    const Proxy& a = x.serial < y.serial ? x : y;
    const Proxy& b = x.serial < y.serial ? y : x;
    return Event{a.collider, b.collider, a.serial, b.serial, enter, false};
}

void TriggerWorld::QueueSorted(std::vector<Event>& events) {
    std::sort(events.begin(), events.end());
    for (const Event& e : events) {
        ++e.a->queued_;
        ++e.b->queued_;
        queue_.push_back(e);
    }
    events.clear();
}

void TriggerWorld::Release(const Event& e) {
    if (Collider* a = e.a.get()) --a->queued_;
    if (Collider* b = e.b.get()) --b->queued_;
}

bool TriggerWorld::CancelUndeliveredEnter(const Collider* a, const Collider* b) {
    if (!delivering_) return false;
    for (size_t k = cursor_ + 1; k < queue_.size(); ++k) {
        Event& e = queue_[k];
        if (e.done || !e.enter || e.a.get() != a || e.b.get() != b) continue;
        e.done = true;
        Release(e);
        return true;
    }
    return false;
}

void TriggerWorld::Send(const Ref<Collider>& self, const Ref<Collider>& other, bool enter) {
    Collider* s = self.get();
    if (!s || !other) return;
    GameObject* go = s->gameObject();
    Ref<GameObject> alive(go);
    for (size_t i = 0; alive && other && i < go->components().size(); ++i) {
        Component* c = go->components()[i].get();
        if (!c->isActiveAndEnabled()) continue;
        Collider* o = other.get();
        if (enter)
            World::Guard([&] { c->OnTriggerEnter(o); });
        else
            World::Guard([&] { c->OnTriggerExit(o); });
    }
}

}  // namespace engine
