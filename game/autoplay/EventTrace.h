#pragma once
#include <cstdint>
#include <ostream>
#include <string>

#include "game/framework/EventManager.h"

namespace engine {
class World;
}

namespace Pellora::Autoplay {

// Writes one line per event sent on the bus while it lives:
//   trace <frame> <EventClass> name=value ...
// The frame is the world's frame count, the fields are what the event describes of itself. Only
// one trace runs at a time; a second one replaces the first until it ends.
class EventTrace : public EventTracer {
public:
    EventTrace(engine::World& world, std::ostream& out);
    ~EventTrace() override;
    EventTrace(const EventTrace&) = delete;
    EventTrace& operator=(const EventTrace&) = delete;

    void OnSend(const CustomEvent& eventData) override;
    /// The line a trace writes for the event at this frame, without its line end.
    static std::string LineOf(uint32_t frame, const CustomEvent& eventData);

private:
    engine::World& world;
    std::ostream& out;
    EventTracer* previous;
    std::string line;
};

}  // namespace Pellora::Autoplay
