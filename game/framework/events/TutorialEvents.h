/*
 * Provides a pooled event without data: Create passes MakePayload a lambda that runs the private
 * constructor in the block it is given.
 */
#pragma once
#include <memory>

#include "game/framework/CustomEvent.h"

namespace Pellora::Systems::Tutorial {

class TutorialAppearingCompletedEvent : public CustomEvent {
public:
    static std::shared_ptr<TutorialAppearingCompletedEvent> Create() {
        auto e = MakePayload<TutorialAppearingCompletedEvent>([](void* at) { ::new (at) TutorialAppearingCompletedEvent(); });
        return e;
    }

private:
    TutorialAppearingCompletedEvent() = default;
};

}  // namespace Pellora::Systems::Tutorial
