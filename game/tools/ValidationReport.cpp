/*
 * Collects problems and warnings as file, pointer and message, and drops repeats on entry.
 * Captured log entries pass through AddLogEntries, which keeps the failing levels, and
 * AddLogMessage, which splits each text into the three parts, before they reach Add. Print writes
 * problems first, then warnings, each in the order found.
 */
#include "game/tools/ValidationReport.h"

#include <algorithm>

namespace Pellora::Tools {

std::string Problem::Line() const { return file + ": " + (pointer.empty() ? "/" : pointer) + ": " + message; }

namespace {
// A file that breaks is named once per place that references it; one line per break is enough.
std::string WithoutReferencePlace(std::string line) {
    if (size_t at = line.find(" (referenced at "); at != std::string::npos) line.erase(at);
    return line;
}
}  // namespace

// Two problems are equal when their lines match up to " (referenced at ", so the first one stays,
// with its own reference place, and later ones are dropped.
void ValidationReport::Add(std::string file, std::string pointer, std::string message) {
    Problem p{std::move(file), std::move(pointer), std::move(message)};
    if (p.pointer.empty()) p.pointer = "/";
    std::string key = WithoutReferencePlace(p.Line());
    for (const Problem& known : problems_)
        if (WithoutReferencePlace(known.Line()) == key) return;
    problems_.push_back(std::move(p));
}

// Compares whole lines, so unlike in Add, warnings that differ only in their reference place are
// both kept.
void ValidationReport::Warn(std::string file, std::string pointer, std::string message) {
    Problem p{std::move(file), std::move(pointer), std::move(message)};
    if (p.pointer.empty()) p.pointer = "/";
    for (const Problem& known : warnings_)
        if (known.Line() == p.Line()) return;
    warnings_.push_back(std::move(p));
}

// Engine content errors start with the file and, for a place inside it, a JSON pointer; errors
// about a whole file ("line 3, column 7: malformed JSON") get the document's root as their place.
void ValidationReport::AddLogMessage(std::string_view message, std::string_view fallbackFile) {
    // "a.json: /children/0: bad" splits into file "a.json", pointer "/children/0" and message
    // "bad".
    size_t colon = message.find(": ");
    std::string_view first = colon == std::string_view::npos ? std::string_view() : message.substr(0, colon);
    bool namesFile = !first.empty() && first.find(' ') == std::string_view::npos &&
                     first.find('.') != std::string_view::npos;
    if (!namesFile) {
        Add(std::string(fallbackFile), "/", std::string(message));
        return;
    }
    std::string_view rest = message.substr(colon + 2);
    if (!rest.empty() && rest.front() == '/') {
        size_t end = rest.find(": ");
        // Without a second ": " the slash does not start a pointer, and the whole rest becomes the
        // message at "/".
        if (end != std::string_view::npos) {
            Add(std::string(first), std::string(rest.substr(0, end)), std::string(rest.substr(end + 2)));
            return;
        }
    }
    Add(std::string(first), "/", std::string(rest));
}

void ValidationReport::AddLogEntries(const std::vector<engine::LogEntry>& entries, std::string_view fallbackFile) {
    for (const engine::LogEntry& e : entries)
        if (e.type == engine::LogType::Error || e.type == engine::LogType::Exception ||
            e.type == engine::LogType::Assert)
            AddLogMessage(e.message, fallbackFile);
}

// Looks for an exact match among the problems, reference place included; warnings are not
// searched.
bool ValidationReport::Contains(std::string_view line) const {
    return std::any_of(problems_.begin(), problems_.end(), [&](const Problem& p) { return p.Line() == line; });
}

void ValidationReport::Print(std::ostream& out) const {
    for (const Problem& p : problems_) out << p.Line() << '\n';
    for (const Problem& p : warnings_) out << "warning: " << p.Line() << '\n';
}

}  // namespace Pellora::Tools
