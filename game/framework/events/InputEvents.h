/*
 * Provides a pooled event without data, whose private constructor is reached through the lambda
 * that Create passes to MakePayload.
 */
#pragma once
#include <memory>

#include "game/framework/CustomEvent.h"

namespace Pellora::Systems::Input {

class FirstInputEvent : public CustomEvent {
public:
    static std::shared_ptr<FirstInputEvent> Create() {
        auto e = MakePayload<FirstInputEvent>([](void* at) { ::new (at) FirstInputEvent(); });
        return e;
    }

private:
    FirstInputEvent() = default;
};

}  // namespace Pellora::Systems::Input
