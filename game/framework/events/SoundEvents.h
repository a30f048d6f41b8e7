/*
 * Carries one bool in a pooled payload: Create stores it, SoundStatus() returns it and
 * DescribeFields writes it out. The description is defined inline, so EventFields must be a
 * complete type here.
 */
#pragma once
#include <memory>

#include "game/framework/CustomEvent.h"
#include "game/framework/events/EventFields.h"

namespace Pellora::Systems::AudioSystems::SoundSystem::Events {

class SoundStatusChangedEvent : public CustomEvent {
public:
    void DescribeFields(EventFields& f) const override { f.Bool("SoundStatus", soundStatus_); }
    static std::shared_ptr<SoundStatusChangedEvent> Create(bool soundStatus) {
        auto e = MakePayload<SoundStatusChangedEvent>([](void* at) { ::new (at) SoundStatusChangedEvent(); });
        e->soundStatus_ = soundStatus;
        return e;
    }
    bool SoundStatus() const { return soundStatus_; }

private:
    // Create overwrites this default before the payload is handed out.
    bool soundStatus_ = false;
    SoundStatusChangedEvent() = default;
};

}  // namespace Pellora::Systems::AudioSystems::SoundSystem::Events
