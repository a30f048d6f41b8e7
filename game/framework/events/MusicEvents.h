/*
 * Carries one bool in a pooled payload: Create stores it, MusicStatus() returns it and
 * DescribeFields writes it out. The description is defined inline, so EventFields must be a
 * complete type here.
 */
#pragma once
#include <memory>

#include "game/framework/CustomEvent.h"
#include "game/framework/events/EventFields.h"

namespace Pellora::Systems::AudioSystems::MusicSystem::Events {

class MusicStatusChangedEvent : public CustomEvent {
public:
    void DescribeFields(EventFields& f) const override { f.Bool("MusicStatus", musicStatus_); }
    static std::shared_ptr<MusicStatusChangedEvent> Create(bool musicStatus) {
        auto e = MakePayload<MusicStatusChangedEvent>([](void* at) { ::new (at) MusicStatusChangedEvent(); });
        e->musicStatus_ = musicStatus;
        return e;
    }
    bool MusicStatus() const { return musicStatus_; }

private:
    // Create overwrites this default before the payload is handed out.
    bool musicStatus_ = false;
    MusicStatusChangedEvent() = default;
};

}  // namespace Pellora::Systems::AudioSystems::MusicSystem::Events
