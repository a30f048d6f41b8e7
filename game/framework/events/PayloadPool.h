#pragma once
#include <concepts>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace Pellora {

// Event payloads come from free lists, one per payload type and thread, instead of the heap: a
// payload still travels in a std::shared_ptr (made by std::allocate_shared, one block holding the
// count and the payload) and returns its block to the list when the last holder lets go. The lists
// are filled when a level loads (PayloadPools::Fill), so the frames of a running level take ready
// blocks.
class PayloadPools {
public:
    /// Every payload type's list of this thread holds at least `perType` blocks.
    static void Fill(size_t perType) {
        for (auto fill : Fillers()) fill(perType);
    }
    /// Blocks waiting in this thread's list of payload type X.
    template <class X>
    static size_t Idle();

    template <class X>
    struct Blocks;

private:
    using Filler = void (*)(size_t);
    static std::vector<Filler>& Fillers() {
        static std::vector<Filler> fillers;
        return fillers;
    }
    static bool Add(Filler f) {
        Fillers().push_back(f);
        return true;
    }
    // A list's blocks are chained through their first bytes. At thread exit the list frees them,
    // and blocks handed back after that go to the heap.
    struct FreeList {
        void* head = nullptr;
        size_t count = 0;
        ~FreeList() {
            Closed() = true;
            while (head) {
                void* next = *static_cast<void**>(head);
                ::operator delete(head);
                head = next;
            }
        }
    };
    static bool& Closed() {
        thread_local bool closed = false;
        return closed;
    }
};

template <class X>
struct PayloadPools::Blocks {
    // Room for the payload and the shared pointer's count next to it.
    static constexpr size_t kSize = (sizeof(X) + 2 * sizeof(void*) + alignof(X) + 15) / 16 * 16;

    static FreeList& List() {
        (void)registered;
        thread_local FreeList list;
        return list;
    }
    static void* Take() {
        FreeList& l = List();
        if (!l.head) return ::operator new(kSize);
        void* p = l.head;
        l.head = *static_cast<void**>(p);
        --l.count;
        return p;
    }
    static void Give(void* p) {
        if (Closed()) {
            ::operator delete(p);
            return;
        }
        FreeList& l = List();
        *static_cast<void**>(p) = l.head;
        l.head = p;
        ++l.count;
    }
    static void Fill(size_t n) {
        FreeList& l = List();
        while (l.count < n) Give(::operator new(kSize));
    }
    static inline const bool registered = Add(&Fill);
};

template <class X>
size_t PayloadPools::Idle() {
    return Blocks<X>::List().count;
}

/// The allocator behind pooled payloads: blocks of payload type X, whatever the shared pointer
/// rebinds it to. A payload with a private constructor is built by a maker that the payload's own
/// Create passes (it has the access): `[](void* at) { ::new (at) X(); }`.
template <class T, class X = T>
struct PayloadAllocator {
    using value_type = T;
    template <class U>
    struct rebind {
        using other = PayloadAllocator<U, X>;
    };
    PayloadAllocator() = default;
    template <class U>
    PayloadAllocator(const PayloadAllocator<U, X>&) {}

    T* allocate(size_t n) {
        static_assert(sizeof(T) <= PayloadPools::Blocks<X>::kSize, "the shared pointer's block outgrew its pool");
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
        if (n != 1) return static_cast<T*>(::operator new(n * sizeof(T)));
        return static_cast<T*>(PayloadPools::Blocks<X>::Take());
    }
    void deallocate(T* p, size_t n) {
        if (n != 1) ::operator delete(p);
        else PayloadPools::Blocks<X>::Give(p);
    }
    template <class U, class Make>
        requires std::invocable<Make, void*>
    void construct(U* p, Make&& make) {
        std::forward<Make>(make)(const_cast<void*>(static_cast<const void*>(p)));
    }
    template <class U, class... A>
    void construct(U* p, A&&... args) {
        ::new (const_cast<void*>(static_cast<const void*>(p))) U(std::forward<A>(args)...);
    }
    template <class U>
    void destroy(U* p) {
        p->~U();
    }
    template <class U>
    bool operator==(const PayloadAllocator<U, X>&) const {
        return true;
    }
};

/// A pooled payload of type X built by `make` (see PayloadAllocator).
template <class X, class Make>
std::shared_ptr<X> MakePayload(Make&& make) {
    return std::allocate_shared<X>(PayloadAllocator<X>(), std::forward<Make>(make));
}

/// A pooled copy of a value a payload holds (a snapshot, say).
template <class X, class... A>
std::shared_ptr<X> MakePooled(A&&... args) {
    using Plain = std::remove_const_t<X>;
    return std::allocate_shared<X>(PayloadAllocator<X, Plain>(), std::forward<A>(args)...);
}

}  // namespace Pellora
