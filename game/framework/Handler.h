#pragma once
#include <cstring>
#include <type_traits>

#include "engine/core/Object.h"

namespace Pellora {

// A handler is (receiver, method): two handlers built separately from the same receiver and
// member function compare equal, so a caller unregisters with a freshly built one. The member
// function pointer is kept as raw bytes next to a thunk instantiated for its class, and the thunk
// is part of the identity, which keeps pointers of unrelated classes apart.
//
// A receiver that is an engine object is also tracked by a weak reference, so that a handler
// whose receiver was destroyed without unregistering is skipped instead of called.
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
        invoke_ = &InvokeMember<M>;
        if constexpr (std::is_base_of_v<engine::Object, C>) {
            life_.Reset(static_cast<const engine::Object*>(receiver));
            tracked_ = true;
        }
    }
    explicit Handler(void (*function)(const E&)) : function_(function), invoke_(&InvokeFunction) {}

    void operator()(const E& e) const { invoke_(*this, e); }
    /// False once an engine-object receiver has been destroyed.
    bool IsAlive() const { return !tracked_ || static_cast<bool>(life_); }

    bool operator==(const Handler& o) const {
        return invoke_ == o.invoke_ && receiver_ == o.receiver_ && function_ == o.function_ &&
               std::memcmp(method_, o.method_, sizeof(method_)) == 0;
    }

private:
    struct Probe {
        virtual ~Probe() = default;
    };
    // Both read everything from the handler before the call: the list holding it may move
    // during the call.
    template <class M>
    static void InvokeMember(const Handler& h, const E& e) {
        void (M::*method)(const E&);
        std::memcpy(&method, h.method_, sizeof(method));
        M* receiver = static_cast<M*>(h.receiver_);
        (receiver->*method)(e);
    }
    static void InvokeFunction(const Handler& h, const E& e) { h.function_(e); }

    void* receiver_ = nullptr;
    void (*function_)(const E&) = nullptr;
    alignas(void*) unsigned char method_[2 * sizeof(void (Probe::*)())] = {};
    void (*invoke_)(const Handler&, const E&) = nullptr;
    engine::RefBase life_;
    bool tracked_ = false;
};

template <class C, class M, class E>
Handler(C*, void (M::*)(const E&)) -> Handler<E>;

}  // namespace Pellora
