/*
 * Provides a pooled request without data; its private constructor leaves Create as the way for
 * other code to make one.
 */
#pragma once
#include <memory>

#include "game/framework/CustomEvent.h"

namespace Pellora::RateUs {

class RequestRateUsEvent : public CustomEvent {
public:
    static std::shared_ptr<RequestRateUsEvent> Create() {
        auto e = MakePayload<RequestRateUsEvent>([](void* at) { ::new (at) RequestRateUsEvent(); });
        return e;
    }

private:
    RequestRateUsEvent() = default;
};

}  // namespace Pellora::RateUs
