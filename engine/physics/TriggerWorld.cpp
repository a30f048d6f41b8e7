#include "engine/physics/TriggerWorld.h"

#include <algorithm>
#include <limits>

#include "engine/physics/Collider.h"

namespace engine {
namespace {
uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}
uint32_t First(uint64_t key) { return static_cast<uint32_t>(key >> 32); }
uint32_t Second(uint64_t key) { return static_cast<uint32_t>(key); }
}  // namespace

TriggerWorld::TriggerWorld(World&) {}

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
    size_t kept = 0;
    for (const Interval& iv : intervals_)
        if (proxies_[iv.proxy].collider) intervals_[kept++] = iv;
    intervals_.resize(kept);
    for (uint32_t id : added_)
        if (proxies_[id].collider) intervals_.push_back(Interval{0, 0, 0, 0, 0, 0, id, false});
    added_.clear();
    // Slots freed since the last step were still named by intervals until now.
    free_.insert(free_.end(), released_.begin(), released_.end());
    released_.clear();

    if (wantedAxis_ != axis_) {
        axis_ = wantedAxis_;
        resort_ = true;
    }
    const int a0 = axis_, a1 = (axis_ + 1) % 3, a2 = (axis_ + 2) % 3;
    double sum[3] = {0, 0, 0}, squares[3] = {0, 0, 0};
    for (Interval& iv : intervals_) {
        Proxy& p = proxies_[iv.proxy];
        p.shape = p.collider->ComputeWorldShape();
        p.object = p.collider->gameObject();
        const Vector3& lo = p.shape.min;
        const Vector3& hi = p.shape.max;
        iv.trigger = p.collider->isTrigger;
        iv.lo = lo[a0];
        iv.hi = hi[a0];
        iv.lo1 = lo[a1];
        iv.hi1 = hi[a1];
        iv.lo2 = lo[a2];
        iv.hi2 = hi[a2];
        // A broken transform (NaN) must not break the sort's ordering: park it past everything.
        if (!(iv.lo <= iv.hi)) iv.lo = iv.hi = std::numeric_limits<float>::infinity();
        for (int k = 0; k < 3; ++k) {
            double c = 0.5 * (static_cast<double>(lo[k]) + hi[k]);
            sum[k] += c;
            squares[k] += c * c;
        }
    }
    // The sweep axis for the next step: the one the centres spread along most, with some
    // hysteresis so that a near tie does not resort every frame.
    if (!intervals_.empty()) {
        double n = static_cast<double>(intervals_.size());
        double spread[3];
        for (int k = 0; k < 3; ++k) spread[k] = squares[k] / n - (sum[k] / n) * (sum[k] / n);
        int best = static_cast<int>(std::max_element(spread, spread + 3) - spread);
        if (spread[best] > 1.5 * spread[axis_]) wantedAxis_ = best;
    }
}

void TriggerWorld::SortIntervals() {
    auto byLo = [](const Interval& x, const Interval& y) { return x.lo < y.lo; };
    if (resort_) {
        std::sort(intervals_.begin(), intervals_.end(), byLo);
        resort_ = false;
        return;
    }
    // Nearly sorted from the last step; a full sort once many intervals jumped (teleports, new
    // colliders appended at the end).
    const size_t n = intervals_.size();
    const size_t budget = 4 * n + 64;
    size_t moves = 0;
    for (size_t i = 1; i < n; ++i) {
        if (!(intervals_[i].lo < intervals_[i - 1].lo)) continue;
        Interval x = intervals_[i];
        size_t j = i;
        while (j > 0 && x.lo < intervals_[j - 1].lo) {
            intervals_[j] = intervals_[j - 1];
            --j;
        }
        intervals_[j] = x;
        moves += i - j;
        if (moves > budget) {
            std::sort(intervals_.begin(), intervals_.end(), byLo);
            return;
        }
    }
}

void TriggerWorld::FindContacts() {
    next_.clear();
    candidates_ = 0;
    const size_t n = intervals_.size();
    for (size_t i = 0; i < n; ++i) {
        const Interval& a = intervals_[i];
        for (size_t j = i + 1; j < n; ++j) {
            const Interval& b = intervals_[j];
            if (b.lo > a.hi) break;
            ++candidates_;
            if (!a.trigger && !b.trigger) continue;
            if (b.lo1 > a.hi1 || a.lo1 > b.hi1 || b.lo2 > a.hi2 || a.lo2 > b.hi2) continue;
            const Proxy& pa = proxies_[a.proxy];
            const Proxy& pb = proxies_[b.proxy];
            if (pa.object == pb.object) continue;
            if (Overlaps(pa.shape, pb.shape)) next_.push_back(PairKey(a.proxy, b.proxy));
        }
    }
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
        if (enter) World::Guard([&] { c->OnTriggerEnter(o); });
        else World::Guard([&] { c->OnTriggerExit(o); });
    }
}

}  // namespace engine
