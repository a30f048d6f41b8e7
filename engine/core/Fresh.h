#pragma once
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

namespace detail {
template <auto P, class T>
constexpr bool PointsAtInitial() {
    if constexpr (std::is_pointer_v<decltype(P)> && !std::is_convertible_v<decltype(P), T>)
        return std::is_convertible_v<decltype(*P), const T&>;
    else
        return false;
}

// The initial value: what a function given as the one argument returns, the constant a pointer
// given as the one argument points at, or else T(Initial...).
template <class T, auto... Initial>
T FreshInitial() {
    if constexpr (sizeof...(Initial) == 1 && (std::is_invocable_r_v<T, decltype(Initial)> && ...))
        return (Initial(), ...);
    else if constexpr (sizeof...(Initial) == 1 && (PointsAtInitial<Initial, T>() && ...))
        return (*Initial, ...);
    else
        return T(Initial...);
}
}  // namespace detail

// A member that a copy of its owner does not take: the copy starts from the initial value, as a
// new owner would. A component declares its runtime state through it (registrations, handles,
// subscriptions, caches, counters, pointers into its own object tree), so that its implicit copy
// constructor takes every authored member whole and no member list is written out by hand.
//
// The initial value is value-initialised T, T(Initial...) for constants given (`Fresh<int, -1>`),
// or, for values that cannot be template arguments (a float, a container with room reserved), the
// constant pointed at (`Fresh<float, &kDelay>`) or the result of a function (`&WithCapacity<...>`)
// given as the only argument. Assigning one to another takes the value; only a copy of the owner
// starts afresh. The constructors are explicit, so that `auto x = member;` does not compile instead
// of silently making a fresh one, and `member = {}` and `c ? member : value` mean the wrapped type.
template <class T, auto... Initial>
class Fresh {
public:
    explicit Fresh() = default;
    explicit Fresh(T value) : value_(std::move(value)) {}
    explicit Fresh(const Fresh&) {}
    Fresh& operator=(const Fresh& o) requires std::is_copy_assignable_v<T> {
        value_ = o.value_;
        return *this;
    }
    Fresh& operator=(T value) {
        value_ = std::move(value);
        return *this;
    }

    T& get() { return value_; }
    const T& get() const { return value_; }
    operator T&() { return value_; }
    operator const T&() const { return value_; }
    T operator->() const requires std::is_pointer_v<T> { return value_; }

    // Compound assignments take no conversion of their left side, so they are spelled out.
    template <class U>
    Fresh& operator+=(const U& v) {
        value_ += v;
        return *this;
    }
    template <class U>
    Fresh& operator-=(const U& v) {
        value_ -= v;
        return *this;
    }
    template <class U>
    Fresh& operator*=(const U& v) {
        value_ *= v;
        return *this;
    }
    template <class U>
    Fresh& operator/=(const U& v) {
        value_ /= v;
        return *this;
    }
    template <class U>
    Fresh& operator|=(const U& v) {
        value_ |= v;
        return *this;
    }
    template <class U>
    Fresh& operator&=(const U& v) {
        value_ &= v;
        return *this;
    }
    Fresh& operator++() {
        ++value_;
        return *this;
    }
    Fresh& operator--() {
        --value_;
        return *this;
    }
    T operator++(int) { return value_++; }
    T operator--(int) { return value_--; }

private:
    T value_ = detail::FreshInitial<T, Initial...>();
};

// A class-type member keeps its own interface (get() of a pointer included): the wrapper is the
// object itself.
template <class T, auto... Initial>
requires std::is_class_v<T>
class Fresh<T, Initial...> : public T {
public:
    explicit Fresh() : T(detail::FreshInitial<T, Initial...>()) {}
    explicit Fresh(T value) : T(std::move(value)) {}
    explicit Fresh(const Fresh&) : Fresh() {}
    Fresh& operator=(const Fresh& o) requires std::is_copy_assignable_v<T> {
        T::operator=(static_cast<const T&>(o));
        return *this;
    }
    using T::operator=;
};

// Initial values for Fresh members that cannot be template arguments.
/// An empty container with room for `N` entries: `Fresh<std::vector<T>, &WithCapacity<std::vector<T>, 8>>`.
template <class Container, size_t N>
Container WithCapacity() {
    Container c;
    c.reserve(N);
    return c;
}
/// A new T of its own: `Fresh<std::shared_ptr<T>, &NewShared<T>>`.
template <class T>
std::shared_ptr<T> NewShared() {
    return std::make_shared<T>();
}

}  // namespace engine
