#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/framework/CustomEvent.h"
#include "game/framework/Handler.h"

namespace Pellora {

/// Sees every event as it is sent, before its handlers run (the event trace).
class EventTracer {
public:
    virtual ~EventTracer() = default;
    virtual void OnSend(const CustomEvent& eventData) = 0;
};

template <class T>
class EventHandlerList;

/// The event bus: an event goes synchronously to every handler registered for exactly its payload
/// type, the most recently registered first. The handler lists belong to the world; the static
/// calls work on the current one, so two worlds never see each other's handlers. One thread per
/// world.
class EventManager {
public:
    template <class T>
    static void RegisterHandler(const Handler<T>& handler) {
        if (!engine::World::HasCurrent()) {
            engine::Log::Warning("EventManager: no world exists; handler not registered");
            return;
        }
        List<T>(engine::World::Current()).Register(handler);
    }
    template <class T>
    static void UnregisterHandler(const Handler<T>& handler) {
        if (auto* list = Existing<T>()) list->Unregister(handler);
    }
    template <class T>
    static void Send(const std::shared_ptr<T>& eventData) {
        if (!eventData) {
            engine::Log::Warning("EventManager: Send was given no event; nothing sent");
            return;
        }
        const T& e = *eventData;
        if (tracer_) [[unlikely]]
            tracer_->OnSend(e);
        if (auto* list = Existing<T>()) list->Handle(e);
    }

    /// Room for this many more handlers of the payload type in the current world, on top of the
    /// room there is: receivers made ahead (a pool filled at load) then register without growing it.
    template <class T>
    static void ReserveHandlers(size_t more) {
        if (engine::World::HasCurrent()) List<T>(engine::World::Current()).Reserve(more);
    }

    /// Null switches tracing off. The tracer must outlive its installation.
    static void SetTracer(EventTracer* tracer) { tracer_ = tracer; }
    static EventTracer* Tracer() { return tracer_; }
    /// The event's class name without its namespaces, e.g. CutHairEvent.
    static std::string EventName(const CustomEvent& eventData);

    /// Drops, without a word, every handler of the current world whose receiver is gone.
    static void ForgetDeadHandlers();

    /// The handlers of this payload type in the current world, destroyed receivers included until
    /// they are purged.
    template <class T>
    static size_t HandlerCount() {
        auto* list = Existing<T>();
        return list ? list->size() : 0;
    }

private:
    template <class T>
    friend class EventHandlerList;
    struct ListBase : engine::World::HandlerList {
        virtual void DropDead() = 0;
    };
    // Each payload type gets a small number when a handler of it is first registered: its list's
    // place in a world's lists. Until then it reads as no place, which no world's lists reach, so
    // a send finds its list with one plain read and a bound check.
    static size_t NextListIndex();
    static constexpr size_t kNoListIndex = SIZE_MAX;
    template <class T>
    static inline std::atomic<size_t> listIndex_{kNoListIndex};
    template <class T>
    static size_t ListIndex() {
        size_t i = listIndex_<T>.load(std::memory_order_acquire);
        if (i != kNoListIndex) return i;
        // Worlds on two threads may race for the first number: one wins, the other's is unused.
        size_t mine = NextListIndex();
        return listIndex_<T>.compare_exchange_strong(i, mine, std::memory_order_acq_rel) ? mine : i;
    }
    // The list a send of the payload type reaches, kept per thread with the number of the slot
    // table that was current when it was found. A number belongs to one world for good (tables
    // are never renumbered) and a world's list lives as long as the world, so a matching number
    // means the same list; anything else finds it again. Only found lists are kept: a number
    // never matches while its world has no list of the type.
    template <class T>
    struct FoundList {
        uint32_t tableNumber = 0;  // no table has number 0
        EventHandlerList<T>* list = nullptr;
    };
    template <class T>
    static inline constinit thread_local FoundList<T> t_found_{};
    template <class T>
    static EventHandlerList<T>* Existing() {
        // The thread-locals are named at each use (see RefBase::GetObject).
        if (t_found_<T>.tableNumber == engine::detail::t_currentSlots.number) [[likely]] {
            EventHandlerList<T>* list = t_found_<T>.list;
            if (!list) __builtin_unreachable();  // only found lists are kept
            return list;
        }
        return Find<T>();
    }
    template <class T>
    [[gnu::noinline]] static EventHandlerList<T>* Find() {
        engine::World* world = engine::World::TryCurrent();
        if (!world) return nullptr;
        auto& lists = world->handlerLists();
        size_t i = listIndex_<T>.load(std::memory_order_relaxed);
        if (i >= lists.size() || !lists[i]) return nullptr;
        auto* list = static_cast<EventHandlerList<T>*>(lists[i].get());
        t_found_<T> = {list->tableNumber(), list};
        return list;
    }
    template <class T>
    static EventHandlerList<T>& List(engine::World& world) {
        auto& lists = world.handlerLists();
        size_t i = ListIndex<T>();
        if (i >= lists.size()) lists.resize(i + 1);
        // The world is current, so the current slot table is its own.
        if (!lists[i]) lists[i] = std::make_unique<EventHandlerList<T>>(*engine::detail::t_currentSlots.table);
        return static_cast<EventHandlerList<T>&>(*lists[i]);
    }
    static std::string TypeName(const std::type_info& type);
    static inline EventTracer* tracer_ = nullptr;
};

// One world's handlers of one payload type, stored contiguously in registration order; dispatch
// walks them from the last to the first. While any dispatch of the type runs the list neither
// moves nor shifts: a handler registered meanwhile waits in a second list (newer than all of the
// first, so walked before it by a dispatch that starts later, and joined to the end of the first
// once no dispatch runs), and one unregistered meanwhile is only marked removed. Marked and
// destroyed receivers fail the same liveness check and are purged once no dispatch of the type runs.
//
// Liveness is read in the slot table of the list's own world, not the current one: a handler that
// makes another world current does not make the rest of the dispatch read slots of a table they
// were not taken in.
template <class T>
class EventHandlerList : public EventManager::ListBase {
public:
    explicit EventHandlerList(const engine::detail::ObjectSlotTable& table) : table_(&table) {}

    void Register(const Handler<T>& handler) {
        if (depth_ == 0) PurgeDead();
        if (handler.table_ != 0 && handler.table_ != table_->number) [[unlikely]] {
            engine::Log::Errorf("EventManager: a handler of {} whose receiver belongs to another world was not "
                                "registered",
                                EventManager::TypeName(typeid(T)));
            return;
        }
        if (Find(handlers_, handler) || Find(pending_, handler)) return;
        if (depth_ == 0) {
            handlers_.push_back(handler);
        } else {
            pending_.push_back(handler);
            tidy_ = true;
        }
    }
    void Unregister(const Handler<T>& handler) {
        for (std::vector<Handler<T>>* list : {&handlers_, &pending_}) {
            Handler<T>* h = Find(*list, handler);
            if (!h) continue;
            if (depth_ == 0) {
                list->erase(list->begin() + (h - list->data()));
            } else {
                h->MarkRemoved();
                tidy_ = true;
            }
            return;
        }
    }
    // The outermost dispatch, the usual one, has nothing waiting in the second list (it is
    // joined whenever no dispatch runs); a dispatch inside another takes the general way.
    void Handle(const T& eventData) {
        if (depth_ != 0) [[unlikely]]
            return HandleNested(eventData);
        depth_ = 1;
        try {
            Walk(handlers_.data(), handlers_.data() + handlers_.size(), eventData);
        } catch (...) {
            Leave();
            throw;
        }
        Leave();
    }
    size_t size() const { return handlers_.size() + pending_.size(); }
    uint32_t tableNumber() const { return table_->number; }
    // Both lists: receivers made ahead may well register during a dispatch of their own type
    // (a panel spawned by the event it listens to), and then wait in the second list first.
    // The first list never moves while a dispatch walks it.
    void Reserve(size_t more) {
        if (depth_ == 0) handlers_.reserve(handlers_.capacity() + more);
        pending_.reserve(pending_.capacity() + more);
    }

private:
    // The thunk reads all it needs from the entry before it calls; the entry is not touched after.
    // A call may make objects, which can move the table's slots: they are read afresh each time.
    [[gnu::always_inline]] void Call(const engine::detail::ObjectSlotTable* table, const Handler<T>& h,
                                     const T& eventData) {
        if (!h.AliveIn(table->slots.data())) [[unlikely]] {
            tidy_ = true;
            return;
        }
        h.call_(h, eventData);
    }
    // [first, last) does not move during the walk: both ends stay in registers.
    [[gnu::always_inline]] void Walk(const Handler<T>* first, const Handler<T>* last, const T& eventData) {
        const engine::detail::ObjectSlotTable* table = table_;
        for (const Handler<T>* h = last; h != first;) {
            --h;
            Call(table, *h, eventData);
        }
    }
    void Leave() {
        depth_ = 0;
        if (tidy_) [[unlikely]]
            Tidy();
    }
    [[gnu::noinline]] void HandleNested(const T& eventData) {
        ++depth_;
        try {
            if (!pending_.empty()) CallPending(eventData);
            Walk(handlers_.data(), handlers_.data() + handlers_.size(), eventData);
        } catch (...) {
            --depth_;
            throw;
        }
        --depth_;
    }
    // Handlers registered during an outer dispatch of the type. This list may grow (and move)
    // during the walk: it is read afresh at every step, and what is appended is not reached.
    void CallPending(const T& eventData) {
        for (size_t i = pending_.size(); i-- > 0;) Call(table_, pending_.data()[i], eventData);
    }
    static Handler<T>* Find(std::vector<Handler<T>>& list, const Handler<T>& handler) {
        for (Handler<T>& h : list)
            if (!h.IsRemoved() && h == handler) return &h;
        return nullptr;
    }
    static const Handler<T>* Find(const std::vector<Handler<T>>& list, const Handler<T>& handler) {
        return Find(const_cast<std::vector<Handler<T>>&>(list), handler);
    }
    bool Alive(const Handler<T>& h) const { return h.AliveIn(table_->slots.data()); }
    void DropDead() override {
        if (depth_ == 0) std::erase_if(handlers_, [this](const Handler<T>& h) { return !Alive(h); });
    }
    [[gnu::noinline]] void Tidy() {
        handlers_.insert(handlers_.end(), pending_.begin(), pending_.end());
        pending_.clear();
        PurgeDead();
    }
    void PurgeDead() {
        tidy_ = false;
        size_t destroyed = 0;
        std::erase_if(handlers_, [&](const Handler<T>& h) {
            if (Alive(h)) return false;
            if (!h.IsRemoved()) ++destroyed;
            return true;
        });
        if (destroyed > 0)
            engine::Log::Warningf("EventManager: removed {} handler(s) of {} whose receiver was destroyed "
                                  "without unregistering",
                                  destroyed, EventManager::TypeName(typeid(T)));
    }

    std::vector<Handler<T>> handlers_;
    // Registered while a dispatch of the type ran; empty whenever none runs.
    std::vector<Handler<T>> pending_;
    // The world's table. It is there whenever the list can be reached: a world lets go of its
    // table only once it is no longer current, and its lists are out of reach from then on.
    const engine::detail::ObjectSlotTable* table_;
    int depth_ = 0;
    // Something to do once no dispatch runs: handlers to join, or entries to purge.
    bool tidy_ = false;
};

}  // namespace Pellora
