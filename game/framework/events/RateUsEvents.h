#pragma once
#include <memory>

#include "game/framework/CustomEvent.h"

namespace Pellora::RateUs {

class RequestRateUsEvent : public CustomEvent {
public:
    static std::shared_ptr<RequestRateUsEvent> Create() {
        std::shared_ptr<RequestRateUsEvent> e(new RequestRateUsEvent());
        return e;
    }

private:
    RequestRateUsEvent() = default;
};

}  // namespace Pellora::RateUs
