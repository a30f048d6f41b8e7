#pragma once
#include <memory>

#include "game/framework/CustomEvent.h"

namespace Pellora::Systems::Input {

class FirstInputEvent : public CustomEvent {
public:
    static std::shared_ptr<FirstInputEvent> Create() {
        std::shared_ptr<FirstInputEvent> e(new FirstInputEvent());
        return e;
    }

private:
    FirstInputEvent() = default;
};

}  // namespace Pellora::Systems::Input
