#pragma once
#include <cassert>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/core/Object.h"

namespace Pellora {

namespace detail {
template <class M>
struct MemberOf;
template <class C, class E>
struct MemberOf<void (C::*)(const E&)> {
    using Class = C;
    using Event = E;
};
}  // namespace detail

// A handler is (receiver, method): two handlers built separately from the same receiver and
// member function compare equal, so a caller unregisters with a freshly built one.
//
// Handler<E>::Of<&C::OnX>(receiver) (or HandlerOf<&C::OnX>(receiver)) makes the call at compile
// time: the stored function is a thunk for exactly that member, which the bus calls directly. The
// constructor from a member-function pointer known only at run time keeps the pointer's bytes and
// a thunk instantiated for its class; the thunk is part of the identity either way, which keeps
// pointers of unrelated classes apart.
//
// A receiver that is an engine object is also tracked by its slot and generation (as a weak
// reference is), so that a handler whose receiver was destroyed without unregistering is skipped
// instead of called.
template <class E>
class Handler {
public:
    template <class C, class M>
    Handler(C* receiver, void (M::*method)(const E&)) {
        static_assert(std::is_base_of_v<M, C>, "the method must belong to the receiver's class");
        static_assert(sizeof(method) <= sizeof(method_), "member function pointer too large");
        M* self = receiver;
        receiver_ = self;
        std::memcpy(method_, &method, sizeof(method));
        call_ = &InvokeMember<M>;
        Track(receiver);
    }
    explicit Handler(void (*function)(const E&)) {
        // The function pointer travels as the receiver: one call shape for every handler.
        receiver_ = reinterpret_cast<void*>(function);
        call_ = &InvokeFunction;
    }

    template <auto Method, class C>
    static Handler Of(C* receiver) {
        using Member = detail::MemberOf<decltype(Method)>;
        using M = typename Member::Class;
        static_assert(std::is_same_v<typename Member::Event, E>, "the method takes another event type");
        static_assert(std::is_base_of_v<M, C>, "the method must belong to the receiver's class");
        Handler h;
        M* self = receiver;
        h.receiver_ = self;
        h.call_ = &InvokeFixed<M, Method>;
        h.Track(receiver);
        return h;
    }

    void operator()(const E& e) const { call_(*this, e); }
    /// False once an engine-object receiver has been destroyed.
    /// A receiver of another world reads as gone there, as a reference to it does.
    bool IsAlive() const { return InCurrentWorld() && AliveIn(Slots()); }

    bool operator==(const Handler& o) const {
        return call_ == o.call_ && receiver_ == o.receiver_ && std::memcmp(method_, o.method_, sizeof(method_)) == 0;
    }

private:
    template <class>
    friend class EventHandlerList;
    Handler() = default;

    template <class C>
    void Track(C* receiver) {
        if constexpr (std::is_base_of_v<engine::Object, C>) {
            const engine::Object* object = receiver;
            assert(object->instanceId() <= UINT32_MAX / sizeof(engine::detail::ObjectSlot) && "slot offset past 32 bits");
            slotOffset_ = object->instanceId() * uint32_t{sizeof(engine::detail::ObjectSlot)};
            generation_ = object->generation();
            table_ = object->slotTableNumber();
        }
    }
    // The current world's slots. Slot 0 is there in every table.
    static const engine::detail::ObjectSlot* Slots() { return engine::detail::t_currentSlots.slots; }
    bool InCurrentWorld() const { return table_ == 0 || table_ == engine::detail::t_currentSlots.number; }
    // `slots` must be the table of the receiver's world (the bus checks that when it registers).
    bool AliveIn(const engine::detail::ObjectSlot* slots) const {
        const auto* slot = reinterpret_cast<const engine::detail::ObjectSlot*>(
            reinterpret_cast<const unsigned char*>(slots) + slotOffset_);
        return slot->generation == generation_;
    }
    void MarkRemoved() { slotOffset_ = 0, generation_ = kRemovedGeneration; }
    bool IsRemoved() const { return slotOffset_ == 0 && generation_ == kRemovedGeneration; }

    struct Probe {
        virtual ~Probe() = default;
    };
    // Each reads everything from the handler before the call: the list holding it may move
    // during the call.
    template <class M>
    static void InvokeMember(const Handler& h, const E& e) {
        void (M::*method)(const E&);
        std::memcpy(&method, h.method_, sizeof(method));
        M* receiver = static_cast<M*>(h.receiver_);
        (receiver->*method)(e);
    }
    template <class M, auto Method>
    static void InvokeFixed(const Handler& h, const E& e) {
        (static_cast<M*>(h.receiver_)->*Method)(e);
    }
    static void InvokeFunction(const Handler& h, const E& e) {
        reinterpret_cast<void (*)(const E&)>(h.receiver_)(e);
    }

    // What a dispatch reads comes first: liveness, then the call.
    //
    // Liveness is one compare: the generation of the receiver's slot in the object table against
    // the one it had when the handler was made. The slot is kept as its byte offset in the table,
    // which the compare addresses directly. Slot 0 is never given to an object, so its generation
    // stays at the first one: a plain receiver points there and always passes; an entry the bus
    // marks removed during a dispatch points there with generation 0 and never passes, so the one
    // check that skips destroyed receivers skips it too.
    // Known limit: a receiver whose slot lies past the first 4 GiB of its table (2^28 objects on a
    // 64-bit build) is not supported; builds with assertions stop there.
    static constexpr uint32_t kRemovedGeneration = 0;
    static_assert(engine::detail::ObjectSlot{}.generation != kRemovedGeneration);
    uint32_t slotOffset_ = 0;
    uint32_t generation_ = engine::detail::ObjectSlot{}.generation;
    void (*call_)(const Handler&, const E&) = nullptr;
    void* receiver_ = nullptr;
    uint32_t table_ = 0;  ///< the receiver's slot table; 0 for a plain receiver
    alignas(void*) unsigned char method_[sizeof(void (Probe::*)())] = {};
};

template <class C, class M, class E>
Handler(C*, void (M::*)(const E&)) -> Handler<E>;

/// The compile-time handler with its event type taken from the member: HandlerOf<&C::OnX>(this).
template <auto Method, class C>
auto HandlerOf(C* receiver) {
    return Handler<typename detail::MemberOf<decltype(Method)>::Event>::template Of<Method>(receiver);
}

}  // namespace Pellora
