#pragma once
#include <memory>

#include "game/framework/events/PayloadPool.h"

namespace Pellora {

class EventFields;

/// Base of every event payload. Payloads are made by each event's static Create and shared: a
/// handler that wants to keep one past its call takes it with Keep().
class CustomEvent : public std::enable_shared_from_this<CustomEvent> {
public:
    virtual ~CustomEvent() = default;

    /// Writes the payload's fields, in Create order, for the event trace; an event without
    /// payload writes nothing.
    virtual void DescribeFields(EventFields&) const {}

    template <class T>
    static std::shared_ptr<const T> Keep(const T& payload) {
        return std::static_pointer_cast<const T>(payload.shared_from_this());
    }

protected:
    CustomEvent() = default;
};

}  // namespace Pellora
