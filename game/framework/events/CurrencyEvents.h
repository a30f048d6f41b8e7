/*
 * Carries the payloads of two currency events: an amount spent, and a price to check together with
 * the two callbacks for the outcome. Create is the way to make either one: it allocates the event
 * through MakePayload and then fills its private fields, which listeners can only read.
 * DescribeFields writes the same fields to the event trace.
 */
#pragma once
#include <functional>
#include <memory>
#include <utility>

#include "game/framework/CustomEvent.h"
#include "game/framework/events/EventFields.h"

namespace Pellora::Systems::Currency::Events {

class CurrencySpentEvent : public CustomEvent {
public:
    void DescribeFields(EventFields& f) const override { f.Float("Amount", amount_); }
    static std::shared_ptr<CurrencySpentEvent> Create(float amount) {
        // The lambda stands inside the class because the constructor is private: MakePayload
        // supplies the memory, and only a member can construct the event in it.
        auto e = MakePayload<CurrencySpentEvent>([](void* at) { ::new (at) CurrencySpentEvent(); });
        e->amount_ = amount;
        return e;
    }
    float Amount() const { return amount_; }

private:
    float amount_ = 0;
    CurrencySpentEvent() = default;
};

class IsCurrencyEnoughEvent : public CustomEvent {
public:
    void DescribeFields(EventFields& f) const override {
        f.Float("Price", price_);
        // The trace shows only whether a callback is set, so the text does not vary with what it
        // captures.
        f.Callback("HaveEnoughCallback", haveEnoughCallback_);
        f.Callback("NotHaveEnoughCallback", notHaveEnoughCallback_);
    }
    static std::shared_ptr<IsCurrencyEnoughEvent> Create(float price, std::function<void()> haveEnoughCallback, std::function<void()> notHaveEnoughCallback) {
        auto e = MakePayload<IsCurrencyEnoughEvent>([](void* at) { ::new (at) IsCurrencyEnoughEvent(); });
        e->price_ = price;
        e->haveEnoughCallback_ = std::move(haveEnoughCallback);
        e->notHaveEnoughCallback_ = std::move(notHaveEnoughCallback);
        return e;
    }
    float Price() const { return price_; }
    // May be empty, as Create accepts an empty function; calling an empty std::function throws, so
    // test it first.
    const std::function<void()>& HaveEnoughCallback() const { return haveEnoughCallback_; }
    const std::function<void()>& NotHaveEnoughCallback() const { return notHaveEnoughCallback_; }

private:
    float price_ = 0;
    std::function<void()> haveEnoughCallback_;
    std::function<void()> notHaveEnoughCallback_;
    IsCurrencyEnoughEvent() = default;
};

}  // namespace Pellora::Systems::Currency::Events
