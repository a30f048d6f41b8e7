#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Log.h"
#include "game/framework/CustomEvent.h"
#include "game/framework/Handler.h"

namespace Pellora {

/// Sees every event as it is sent, before its handlers run (the event trace).
class EventTracer {
public:
    virtual ~EventTracer() = default;
    virtual void OnSend(const CustomEvent& eventData) = 0;
};

/// The static event bus: an event goes synchronously to every handler registered for exactly its
/// payload type, the most recently registered first. Main thread only.
class EventManager {
public:
    template <class T>
    class EventHandlers;

    template <class T>
    static void RegisterHandler(const Handler<T>& handler) {
        EventHandlers<T>::instance().Register(handler);
    }
    template <class T>
    static void UnregisterHandler(const Handler<T>& handler) {
        if (auto* list = EventHandlers<T>::existing()) list->Unregister(handler);
    }
    template <class T>
    static void Send(const std::shared_ptr<T>& eventData) {
        if (!eventData) {
            engine::Log::Warning("EventManager: Send was given no event; nothing sent");
            return;
        }
        if (tracer_) [[unlikely]]
            tracer_->OnSend(*eventData);
        if (auto* list = EventHandlers<T>::existing()) list->Handle(*eventData);
    }

    /// Null switches tracing off. The tracer must outlive its installation.
    static void SetTracer(EventTracer* tracer) { tracer_ = tracer; }
    static EventTracer* Tracer() { return tracer_; }
    /// The event's class name without its namespaces, e.g. CutHairEvent.
    static std::string EventName(const CustomEvent& eventData);

    /// Drops, without a word, every handler whose receiver is gone: what a world that shut down
    /// left on the bus once that world no longer exists.
    static void ForgetDeadHandlers();

    /// Tests only: forgets every handler of every event type.
    static void ResetForTests();

private:
    struct ListBase {
        virtual ~ListBase() = default;
        virtual void Clear() = 0;
        virtual void DropDead() = 0;
    };
    static void Track(ListBase* list);
    static std::string TypeName(const std::type_info& type);
    static inline EventTracer* tracer_ = nullptr;
};

// One list per event type, in registration order. Dispatch walks it from the last index down and
// reads it afresh at every step: a handler appended during the walk is not reached, one that
// unregisters itself does not disturb it. Every registration carries a rising number, and the walk
// only calls numbers below the last one it called: when a handler unregisters others, the index
// may land past the end or on a handler that already ran (the list shifted), and both are skipped.
// Handlers of destroyed receivers are skipped and purged once no dispatch of the type is running.
template <class T>
class EventManager::EventHandlers : public EventManager::ListBase {
public:
    static EventHandlers& instance() {
        if (!_instance) {
            _instance = new EventHandlers();
            Track(_instance);
        }
        return *_instance;
    }
    static EventHandlers* existing() { return _instance; }

    void Register(const Handler<T>& handler) {
        if (depth_ == 0) PurgeDead();
        for (const Entry& e : handlers)
            if (e.handler == handler) return;
        handlers.push_back({handler, ++lastNumber_});
    }
    void Unregister(const Handler<T>& handler) {
        for (size_t i = 0; i < handlers.size(); ++i) {
            if (handlers[i].handler == handler) {
                handlers.erase(handlers.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }
    void Handle(const T& eventData) {
        ++depth_;
        struct Exit {
            EventHandlers* self;
            ~Exit() {
                if (--self->depth_ == 0 && self->sawDead_) self->PurgeDead();
            }
        } exit{this};
        uint64_t below = lastNumber_ + 1;
        for (size_t i = handlers.size(); i-- > 0;) {
            if (i >= handlers.size() || handlers[i].number >= below) continue;
            // The call may grow the list (and move it): the handler reads all it needs from the
            // entry before it calls, and the entry is not touched after.
            const Entry& e = handlers[i];
            below = e.number;
            if (!e.handler.IsAlive()) {
                sawDead_ = true;
                continue;
            }
            e.handler(eventData);
        }
    }

    struct Entry {
        Handler<T> handler;
        uint64_t number;
    };
    std::vector<Entry> handlers;

private:
    void Clear() override { handlers.clear(); }
    void DropDead() override {
        if (depth_ == 0) std::erase_if(handlers, [](const Entry& e) { return !e.handler.IsAlive(); });
    }
    void PurgeDead() {
        sawDead_ = false;
        size_t before = handlers.size();
        std::erase_if(handlers, [](const Entry& e) { return !e.handler.IsAlive(); });
        if (handlers.size() != before)
            engine::Log::Warningf("EventManager: removed {} handler(s) of {} whose receiver was destroyed "
                                  "without unregistering",
                                  before - handlers.size(), TypeName(typeid(T)));
    }

    static inline EventHandlers* _instance = nullptr;
    uint64_t lastNumber_ = 0;
    int depth_ = 0;
    bool sawDead_ = false;
};

}  // namespace Pellora
