/*
 * Turns event fields into trace text, appended to the caller's string. Each writer ends up in
 * Word, which adds a space, the name, an equals sign and a first piece of the value. Numbers,
 * quoted text and colours then append the rest directly to the string, so nothing else may be
 * written in between.
 */
#include "game/framework/events/EventFields.h"

#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace Pellora {

namespace {
// Rounds to three decimals and drops the sign of a zero: -0.0004 formats as -0.000 and is written
// 0.000, while -0.0006 stays -0.001.
void Number(std::string& out, double value) {
    std::string text = fmt::format("{:.3f}", value);
    // -0.000 and 0.000 are the same value and must read the same in two traces.
    if (text == "-0.000") text.erase(0, 1);
    out += text;
}
}  // namespace

void EventFields::Word(std::string_view name, std::string_view word) {
    out_ += ' ';
    out_ += name;
    out_ += '=';
    out_ += word;
}

void EventFields::Int(std::string_view name, int value) { Word(name, fmt::format("{}", value)); }

void EventFields::Bool(std::string_view name, bool value) { Word(name, value ? "true" : "false"); }

void EventFields::Float(std::string_view name, double value) {
    // The empty word writes just the name and equals sign; Number then completes the pair.
    Word(name, "");
    Number(out_, value);
}

void EventFields::Text(std::string_view name, std::string_view value) {
    Word(name, "\"");
    for (char c : value) {
        // Quotes and backslashes get a backslash in front, so a quote inside the value cannot be
        // taken for its end. A newline becomes a backslash and an n, which keeps it from breaking
        // the trace line.
        if (c == '"' || c == '\\') out_ += '\\';
        if (c == '\n') out_ += "\\n";
        else out_ += c;
    }
    out_ += '"';
}

void EventFields::Color(std::string_view name, const engine::Color& value) {
    Word(name, "(");
    const float parts[4] = {value.r, value.g, value.b, value.a};
    for (int i = 0; i < 4; ++i) {
        if (i) out_ += ',';
        Number(out_, parts[i]);
    }
    out_ += ')';
}

void EventFields::Object(std::string_view name, const engine::Object* value) {
    // Written without quotes, so a null differs from an object whose name is "none".
    if (!value) return Word(name, "none");
    // A component is known by its object's name; its own is empty.
    auto* component = dynamic_cast<const engine::Component*>(value);
    if (component && component->gameObject()) return Text(name, component->gameObject()->name());
    Text(name, value->name());
}

}  // namespace Pellora
