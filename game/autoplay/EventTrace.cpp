/*
 * Writes events as text lines to a stream by installing itself as the event bus's tracer for its
 * lifetime. The constructor remembers the earlier tracer, and the destructor puts it back and
 * flushes the stream.
 */
#include "game/autoplay/EventTrace.h"

#include <fmt/format.h>

#include "engine/core/World.h"
#include "game/framework/events/EventFields.h"

namespace Pellora::Autoplay {

EventTrace::EventTrace(engine::World& world, std::ostream& out)
    : world(world), out(out), previous(EventManager::Tracer()) {
    EventManager::SetTracer(this);
}

EventTrace::~EventTrace() {
    // If another tracer has taken over since, it stays installed.
    if (EventManager::Tracer() == this) EventManager::SetTracer(previous);
    out.flush();
}

std::string EventTrace::LineOf(uint32_t frame, const CustomEvent& eventData) {
    std::string text = fmt::format("trace {} {}", frame, EventManager::EventName(eventData));
    // Fields are written through this object into text, which is why text is what gets returned.
    EventFields fields(text);
    eventData.DescribeFields(fields);
    return text;
}

void EventTrace::OnSend(const CustomEvent& eventData) {
    line = LineOf(world.time().frameCount, eventData);
    line += '\n';
    out << line;
}

}  // namespace Pellora::Autoplay
