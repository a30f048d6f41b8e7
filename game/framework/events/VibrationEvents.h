/*
 * Carries one bool in a pooled payload: Create stores it, VibrationStatus() returns it and
 * DescribeFields writes it out. The description is defined inline, so EventFields must be
 * complete.
 */
#pragma once
#include <memory>

#include "game/framework/CustomEvent.h"
#include "game/framework/events/EventFields.h"

namespace Pellora::Systems::Vibration {

class VibrationChangeEvent : public CustomEvent {
public:
    void DescribeFields(EventFields& f) const override { f.Bool("VibrationStatus", vibrationStatus_); }
    static std::shared_ptr<VibrationChangeEvent> Create(bool vibrationStatus) {
        auto e = MakePayload<VibrationChangeEvent>([](void* at) { ::new (at) VibrationChangeEvent(); });
        e->vibrationStatus_ = vibrationStatus;
        return e;
    }
    bool VibrationStatus() const { return vibrationStatus_; }

private:
    // Create overwrites this default before the payload is handed out.
    bool vibrationStatus_ = false;
    VibrationChangeEvent() = default;
};

}  // namespace Pellora::Systems::Vibration
