/*
 * Parses text without exceptions: blank input is turned away before the parser runs, and a
 * discarded document becomes nullopt too.
 */
#include "engine/platform/JsonReader.h"

namespace engine {

std::optional<nlohmann::json> JsonReader::Parse(std::string_view text) {
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return std::nullopt;
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) return std::nullopt;
    return doc;
}

}  // namespace engine
