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
        if (tracer_) [[unlikely]]
            tracer_->OnSend(*eventData);
        if (auto* list = Existing<T>()) list->Handle(*eventData);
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
    template <class T>
    static EventHandlerList<T>* Existing() {
        engine::World* world = engine::World::TryCurrent();
        if (!world) return nullptr;
        auto& lists = world->handlerLists();
        size_t i = listIndex_<T>.load(std::memory_order_relaxed);
        return i < lists.size() ? static_cast<EventHandlerList<T>*>(lists[i].get()) : nullptr;
    }
    template <class T>
    static EventHandlerList<T>& List(engine::World& world) {
        auto& lists = world.handlerLists();
        size_t i = ListIndex<T>();
        if (i >= lists.size()) lists.resize(i + 1);
        if (!lists[i]) lists[i] = std::make_unique<EventHandlerList<T>>();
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
template <class T>
class EventHandlerList : public EventManager::ListBase {
public:
    void Register(const Handler<T>& handler) {
        if (depth_ == 0) PurgeDead();
        if (!handler.InCurrentWorld()) [[unlikely]] {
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
    void Handle(const T& eventData) {
        ++depth_;
        struct Exit {
            EventHandlerList* self;
            ~Exit() {
                if (--self->depth_ == 0 && self->tidy_) [[unlikely]]
                    self->Tidy();
            }
        } exit{this};
        if (!pending_.empty()) [[unlikely]]
            CallPending(eventData);
        const Handler<T>* first = handlers_.data();
        for (const Handler<T>* h = first + handlers_.size(); h != first;) {
            --h;
            Call(*h, eventData);
        }
    }
    size_t size() const { return handlers_.size() + pending_.size(); }
    // Both lists: receivers made ahead may well register during a dispatch of their own type
    // (a panel spawned by the event it listens to), and then wait in the second list first.
    // The first list never moves while a dispatch walks it.
    void Reserve(size_t more) {
        if (depth_ == 0) handlers_.reserve(handlers_.capacity() + more);
        pending_.reserve(pending_.capacity() + more);
    }

private:
    // The thunk reads all it needs from the entry before it calls; the entry is not touched after.
    [[gnu::always_inline]] void Call(const Handler<T>& h, const T& eventData) {
        if (!h.AliveIn(Handler<T>::Slots())) [[unlikely]] {
            tidy_ = true;
            return;
        }
        h.call_(h, eventData);
    }
    // Handlers registered during an outer dispatch of the type. This list may grow (and move)
    // during the walk: it is read afresh at every step, and what is appended is not reached.
    [[gnu::noinline]] void CallPending(const T& eventData) {
        for (size_t i = pending_.size(); i-- > 0;) Call(pending_.data()[i], eventData);
    }
    static Handler<T>* Find(std::vector<Handler<T>>& list, const Handler<T>& handler) {
        for (Handler<T>& h : list)
            if (!h.IsRemoved() && h == handler) return &h;
        return nullptr;
    }
    static const Handler<T>* Find(const std::vector<Handler<T>>& list, const Handler<T>& handler) {
        return Find(const_cast<std::vector<Handler<T>>&>(list), handler);
    }
    void DropDead() override {
        if (depth_ == 0) std::erase_if(handlers_, [](const Handler<T>& h) { return !h.IsAlive(); });
    }
    void Tidy() {
        handlers_.insert(handlers_.end(), pending_.begin(), pending_.end());
        pending_.clear();
        PurgeDead();
    }
    void PurgeDead() {
        tidy_ = false;
        size_t destroyed = 0;
        std::erase_if(handlers_, [&](const Handler<T>& h) {
            if (h.IsAlive()) return false;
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
    int depth_ = 0;
    // Something to do once no dispatch runs: handlers to join, or entries to purge.
    bool tidy_ = false;
};

}  // namespace Pellora
