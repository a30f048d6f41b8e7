/*
 * Carries one loading percentage to listeners as an int, set once by Create and read-only
 * afterwards; the value is kept as given, with no clamping to 0 to 100, so a caller must pass the
 * figure it wants shown.
 */
#pragma once
#include <memory>

#include "game/framework/CustomEvent.h"
#include "game/framework/events/EventFields.h"

namespace Pellora::UI::GameOpenLoadings {

class SetGameOpenLoadingPercentageEvent : public CustomEvent {
public:
    void DescribeFields(EventFields& f) const override { f.Int("Percentage", percentage_); }
    static std::shared_ptr<SetGameOpenLoadingPercentageEvent> Create(int percentage) {
        auto e = MakePayload<SetGameOpenLoadingPercentageEvent>([](void* at) { ::new (at) SetGameOpenLoadingPercentageEvent(); });
        e->percentage_ = percentage;
        return e;
    }
    int Percentage() const { return percentage_; }

private:
    int percentage_ = 0;
    SetGameOpenLoadingPercentageEvent() = default;
};

}  // namespace Pellora::UI::GameOpenLoadings
