#pragma once
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine::ui {

/// A callback with identity: a receiver and one of its member functions. A listener built afresh
/// from the same pair compares equal, so it removes the registered one. A receiver that is an
/// engine object is held weakly: once destroyed, its listener is skipped.
template <class... A>
class Listener {
public:
    Listener() = default;
    template <class T>
    Listener(T* receiver, void (T::*method)(A...)) : receiver_(receiver), thunk_(&Thunk<T>) {
        static_assert(sizeof(method) <= sizeof(method_), "member function pointer too large");
        std::memcpy(method_, &method, sizeof(method));
        if constexpr (std::is_base_of_v<Object, T>) {
            weak_.Reset(receiver);
            isObject_ = true;
        }
    }

    bool operator==(const Listener& o) const {
        return receiver_ == o.receiver_ && thunk_ == o.thunk_ && std::memcmp(method_, o.method_, sizeof(method_)) == 0;
    }
    explicit operator bool() const { return thunk_ != nullptr; }
    /// False once an engine-object receiver is destroyed.
    bool alive() const { return thunk_ && (!isObject_ || weak_); }
    void operator()(A... args) const {
        if (alive()) thunk_(receiver_, method_, std::forward<A>(args)...);
    }

private:
    template <class T>
    static void Thunk(void* receiver, const unsigned char* stored, A... args) {
        void (T::*method)(A...);
        std::memcpy(&method, stored, sizeof(method));
        (static_cast<T*>(receiver)->*method)(std::forward<A>(args)...);
    }

    void* receiver_ = nullptr;
    void (*thunk_)(void*, const unsigned char*, A...) = nullptr;
    unsigned char method_[2 * sizeof(void*)] = {};
    RefBase weak_;
    bool isObject_ = false;
};

// Listeners added while the list is being invoked run from the next invocation on; listeners
// removed meanwhile are skipped at once and purged once the outermost invocation ends. Entries
// live behind pointers so a listener that adds others never sees itself moved. A listener that
// throws is logged and the others still run.
template <class... A>
class ListenerList {
public:
    ListenerList() = default;
    /// Code listeners belong to whoever added them: a copy of a component starts without any.
    ListenerList(const ListenerList&) {}
    ListenerList& operator=(const ListenerList&) { return *this; }

    void Add(const Listener<A...>& listener) {
        if (!listener) return;
        auto e = std::make_unique<Entry>();
        e->member = listener;
        entries_.push_back(std::move(e));
    }
    template <class T>
    void AddListener(T* receiver, void (T::*method)(A...)) {
        Add(Listener<A...>(receiver, method));
    }
    /// A free callback; keep the token to remove it.
    int AddListener(std::function<void(A...)> fn) {
        if (!fn) return 0;
        auto e = std::make_unique<Entry>();
        e->fn = std::move(fn);
        e->token = ++nextToken_;
        entries_.push_back(std::move(e));
        return nextToken_;
    }
    /// Removes the first registered listener equal to this one; false when there is none.
    bool Remove(const Listener<A...>& listener) {
        for (auto& e : entries_)
            if (!e->removed && !e->fn && e->member == listener) return Drop(*e);
        return false;
    }
    template <class T>
    bool RemoveListener(T* receiver, void (T::*method)(A...)) {
        return Remove(Listener<A...>(receiver, method));
    }
    bool RemoveListener(int token) {
        for (auto& e : entries_)
            if (!e->removed && e->fn && e->token == token) return Drop(*e);
        return false;
    }
    void RemoveAllListeners() {
        for (auto& e : entries_) e->removed = true;
        Purge();
    }
    size_t listenerCount() const {
        size_t n = 0;
        for (auto& e : entries_) n += e->removed ? 0 : 1;
        return n;
    }

    void Invoke(A... args) {
        ++depth_;
        size_t n = entries_.size();
        for (size_t i = 0; i < n; ++i) {
            Entry& e = *entries_[i];
            if (e.removed) continue;
            World::Guard([&] {
                if (e.fn) e.fn(args...);
                else e.member(args...);
            });
        }
        --depth_;
        Purge();
    }

private:
    struct Entry {
        Listener<A...> member;
        std::function<void(A...)> fn;
        int token = 0;
        bool removed = false;
    };
    bool Drop(Entry& e) {
        e.removed = true;
        Purge();
        return true;
    }
    void Purge() {
        if (depth_ == 0) std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->removed; });
    }

    std::vector<std::unique_ptr<Entry>> entries_;
    int depth_ = 0;
    int nextToken_ = 0;
};

}  // namespace engine::ui
