#pragma once
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace Pellora::Systems::Currency {

/// What a flow hands to its completion: the amount it carried, if it carried one.
using FlowCompleted = std::function<void(std::optional<double> amount)>;

// The shown-amount callback of a currency: every subscriber hears (difference, isInstant).
// A subscriber is known by its owner, so the owner unsubscribes without keeping a token. Calls
// walk the list by index from the end, so a subscriber leaving during a call disturbs no one.
class VisibleCurrencyUpdate {
public:
    using Callback = std::function<void(double difference, bool isInstant)>;

    void Subscribe(const void* owner, Callback callback) {
        for (Entry& e : entries)
            if (e.owner == owner) {
                e.callback = std::move(callback);
                return;
            }
        entries.push_back({owner, std::move(callback)});
    }
    void Unsubscribe(const void* owner) {
        std::erase_if(entries, [owner](const Entry& e) { return e.owner == owner; });
    }
    bool HasSubscribers() const { return !entries.empty(); }
    size_t Count() const { return entries.size(); }
    void operator()(double difference, bool isInstant) const {
        for (size_t i = entries.size(); i-- > 0;) {
            if (i >= entries.size()) continue;
            Callback callback = entries[i].callback;
            callback(difference, isInstant);
        }
    }

private:
    struct Entry {
        const void* owner;
        Callback callback;
    };
    std::vector<Entry> entries;
};

// The flow callback of a currency: one owner at a time (the most recently enabled tracking panel).
// Clearing names the owner, so a panel leaving never drops the callback of the panel that took
// over from it.
class CurrencyUpdateFlow {
public:
    using Callback = std::function<void(double difference, engine::Vector2 senderPos, FlowCompleted onComplete)>;

    void Set(const void* owner, Callback callback) {
        owner_ = owner;
        callback_ = std::move(callback);
    }
    /// Clears the callback only when `owner` set it.
    void Clear(const void* owner) {
        if (owner_ != owner) return;
        owner_ = nullptr;
        callback_ = nullptr;
    }
    const void* Owner() const { return owner_; }
    explicit operator bool() const { return static_cast<bool>(callback_); }
    void operator()(double difference, engine::Vector2 senderPos, FlowCompleted onComplete) const {
        Callback callback = callback_;
        callback(difference, senderPos, std::move(onComplete));
    }

private:
    const void* owner_ = nullptr;
    Callback callback_;
};

}  // namespace Pellora::Systems::Currency
