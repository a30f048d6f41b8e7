#pragma once
#include <memory>

#include "game/framework/CustomEvent.h"

namespace Pellora::Systems::AudioSystems::MusicSystem::Events {

class MusicStatusChangedEvent : public CustomEvent {
public:
    static std::shared_ptr<MusicStatusChangedEvent> Create(bool musicStatus) {
        std::shared_ptr<MusicStatusChangedEvent> e(new MusicStatusChangedEvent());
        e->musicStatus_ = musicStatus;
        return e;
    }
    bool MusicStatus() const { return musicStatus_; }

private:
    bool musicStatus_ = false;
    MusicStatusChangedEvent() = default;
};

}  // namespace Pellora::Systems::AudioSystems::MusicSystem::Events
