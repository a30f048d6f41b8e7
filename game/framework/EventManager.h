#pragma once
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

    /// Tests only: forgets every handler of every event type in the current world.
    static void ResetForTests();

private:
    template <class T>
    friend class EventHandlerList;
    struct ListBase : engine::World::HandlerList {
        virtual void Clear() = 0;
        virtual void DropDead() = 0;
    };
    // Each payload type gets a small number on first use: its list's place in a world's lists.
    static size_t NextListIndex();
    template <class T>
    static size_t ListIndex() {
        static const size_t index = NextListIndex();
        return index;
    }
    template <class T>
    static EventHandlerList<T>* Existing() {
        engine::World* world = engine::World::TryCurrent();
        if (!world) return nullptr;
        auto& lists = world->handlerLists();
        size_t i = ListIndex<T>();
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

// One world's handlers of one payload type, stored contiguously in registration order. Dispatch
// walks from the last index it saw at the start down to the first, reading the list afresh at
// every step: a handler appended during the walk (the list may move) is not reached. A handler
// unregistered while any dispatch of the type runs is only marked removed, so the walk never
// shifts under itself; marked and destroyed receivers fail the same liveness check and are purged
// once no dispatch of the type is running.
template <class T>
class EventHandlerList : public EventManager::ListBase {
public:
    void Register(const Handler<T>& handler) {
        if (depth_ == 0) PurgeDead();
        for (const Handler<T>& h : handlers_)
            if (h.tracked_ != Handler<T>::kRemoved && h == handler) return;
        handlers_.push_back(handler);
    }
    void Unregister(const Handler<T>& handler) {
        for (size_t i = 0; i < handlers_.size(); ++i) {
            Handler<T>& h = handlers_[i];
            if (h.tracked_ == Handler<T>::kRemoved || !(h == handler)) continue;
            if (depth_ == 0) {
                handlers_.erase(handlers_.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                h.tracked_ = Handler<T>::kRemoved;
                h.life_.Reset();
                sawDead_ = true;
            }
            return;
        }
    }
    void Handle(const T& eventData) {
        ++depth_;
        struct Exit {
            EventHandlerList* self;
            ~Exit() {
                if (--self->depth_ == 0 && self->sawDead_) self->PurgeDead();
            }
        } exit{this};
        for (size_t i = handlers_.size(); i-- > 0;) {
            // The call may grow the list (and move it): the thunk reads all it needs from the
            // entry before it calls, and the entry is not touched after.
            const Handler<T>& h = handlers_[i];
            if (h.tracked_ != Handler<T>::kPlain && !h.life_) [[unlikely]] {
                sawDead_ = true;
                continue;
            }
            h.call_(h, eventData);
        }
    }
    size_t size() const { return handlers_.size(); }
    void Reserve(size_t more) { handlers_.reserve(handlers_.capacity() + more); }

private:
    void Clear() override { handlers_.clear(); }
    void DropDead() override {
        if (depth_ == 0) std::erase_if(handlers_, [](const Handler<T>& h) { return !h.IsAlive(); });
    }
    void PurgeDead() {
        sawDead_ = false;
        size_t destroyed = 0;
        std::erase_if(handlers_, [&](const Handler<T>& h) {
            if (h.IsAlive()) return false;
            if (h.tracked_ == Handler<T>::kTracked) ++destroyed;
            return true;
        });
        if (destroyed > 0)
            engine::Log::Warningf("EventManager: removed {} handler(s) of {} whose receiver was destroyed "
                                  "without unregistering",
                                  destroyed, EventManager::TypeName(typeid(T)));
    }

    std::vector<Handler<T>> handlers_;
    int depth_ = 0;
    bool sawDead_ = false;
};

}  // namespace Pellora
