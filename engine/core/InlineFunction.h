/*
 * Holds a callable of any matching type behind a static table of four operations: call, copy, move
 * and destroy. The constructor picks the table for the concrete type, and from then on the other
 * members work only through ops_, where null means empty. The buffer holds either the callable
 * itself or a pointer to it on the heap, a choice kInPlace fixes per type at compile time, so the
 * operations agree without a stored flag.
 */
#pragma once
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature, std::size_t Capacity = 32>
class InlineFunction;

/// A copyable callable like std::function, kept in place when it fits in Capacity bytes and on
/// the heap otherwise. std::function keeps only 16 bytes in place, so a callback that captures two
/// references (12 bytes each) would allocate every time it is made.
template <class R, class... A, std::size_t Capacity>
class InlineFunction<R(A...), Capacity> {
public:
    InlineFunction() = default;
    InlineFunction(std::nullptr_t) {}
    // InlineFunction itself is excluded, so copying a non-const one picks the copy constructor
    // instead of wrapping it in another.
    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, A...>>>
    InlineFunction(F&& f) {
        // An empty std::function or a null function pointer makes an empty one.
        if constexpr (std::is_constructible_v<bool, const D&>)
            if (!static_cast<bool>(f)) return;
        if constexpr (kInPlace<D>) {
            new (buffer_) D(std::forward<F>(f));
        } else {
            *reinterpret_cast<D**>(buffer_) = new D(std::forward<F>(f));
        }
        ops_ = &kOps<D>;
    }
    InlineFunction(const InlineFunction& o) : ops_(o.ops_) {
        if (ops_) ops_->copy(buffer_, o.buffer_);
    }
    InlineFunction(InlineFunction&& o) noexcept : ops_(o.ops_) {
        if (ops_) ops_->move(buffer_, o.buffer_);
        // The move has already ended the source's hold on its callable; a table left here would
        // destroy it a second time.
        o.ops_ = nullptr;
    }
    InlineFunction& operator=(const InlineFunction& o) {
        if (this != &o) {
            // Copying into a temporary first means that a copy that throws leaves this one's
            // callable untouched.
            InlineFunction copy(o);
            *this = std::move(copy);
        }
        return *this;
    }
    InlineFunction& operator=(InlineFunction&& o) noexcept {
        // Without this test, a self-move would destroy the callable in Reset before moving it.
        if (this != &o) {
            Reset();
            ops_ = o.ops_;
            if (ops_) ops_->move(buffer_, o.buffer_);
            o.ops_ = nullptr;
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }
    ~InlineFunction() { Reset(); }

    explicit operator bool() const { return ops_ != nullptr; }
    // Must not be called when empty, as ops_ is then null. The const_cast lets a callable with
    // mutable state run through a const wrapper.
    R operator()(A... args) const { return ops_->call(const_cast<unsigned char*>(buffer_), std::forward<A>(args)...); }

private:
    // With the default 32 bytes, a 24-byte capture stays in place and a 40-byte one goes to the
    // heap. A move that may throw also sends it there, because the wrapper's own moves are
    // noexcept.
    template <class D>
    static constexpr bool kInPlace = sizeof(D) <= Capacity && alignof(D) <= alignof(std::max_align_t) &&
                                     std::is_nothrow_move_constructible_v<D>;
    struct Ops {
        R (*call)(void*, A&&...);
        void (*copy)(void* to, const void* from);
        void (*move)(void* to, void* from);  ///< leaves `from` destroyed
        void (*destroy)(void*);
    };
    template <class D>
    static D& Target(void* b) {
        if constexpr (kInPlace<D>)
            return *std::launder(reinterpret_cast<D*>(b));
        else
            return **reinterpret_cast<D**>(b);
    }
    template <class D>
    static constexpr Ops kOps{
        [](void* b, A&&... args) -> R { return static_cast<R>(Target<D>(b)(std::forward<A>(args)...)); },
        [](void* to, const void* from) {
            const D& source = Target<D>(const_cast<void*>(from));
            if constexpr (kInPlace<D>)
                new (to) D(source);
            else
                *reinterpret_cast<D**>(to) = new D(source);
        },
        [](void* to, void* from) {
            // On the heap only the pointer changes hands, so nothing is allocated and the callable
            // keeps its address.
            if constexpr (kInPlace<D>) {
                D& source = Target<D>(from);
                new (to) D(std::move(source));
                source.~D();
            } else {
                *reinterpret_cast<D**>(to) = *reinterpret_cast<D**>(from);
            }
        },
        [](void* b) {
            if constexpr (kInPlace<D>)
                Target<D>(b).~D();
            else
                delete *reinterpret_cast<D**>(b);
        },
    };
    void Reset() {
        if (ops_) ops_->destroy(buffer_);
        ops_ = nullptr;
    }

    const Ops* ops_ = nullptr;
    // Aligned to the strictest alignment kInPlace accepts; its bytes mean something only while
    // ops_ is set.
    alignas(std::max_align_t) unsigned char buffer_[Capacity];
};

}  // namespace engine
