#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {
class Object;
}

namespace Pellora {

/// Writes an event's payload as " name=value" pairs for the event trace. Values are written so
/// that two runs doing the same thing write the same text: floats with three decimals, text and
/// object names quoted, objects by name, callbacks as a marker, never an address.
class EventFields {
public:
    explicit EventFields(std::string& out) : out_(out) {}

    void Int(std::string_view name, int value);
    void Bool(std::string_view name, bool value);
    void Float(std::string_view name, double value);
    void Text(std::string_view name, std::string_view value);
    void Color(std::string_view name, const engine::Color& value);
    /// The object's name (a component: its game object's), or none.
    void Object(std::string_view name, const engine::Object* value);
    /// <callback>, or none when empty.
    template <class... A>
    void Callback(std::string_view name, const std::function<void(A...)>& value) {
        Word(name, value ? "<callback>" : "none");
    }
    /// A value written as it stands (a marker such as none or <value>).
    void Word(std::string_view name, std::string_view word);

private:
    std::string& out_;
};

}  // namespace Pellora
