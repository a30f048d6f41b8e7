#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace engine {

/// Reads JSON text into typed values. Every failure (empty or blank text, a syntax error, a value
/// of another shape than T) gives the caller's default; nothing is logged and nothing is thrown.
/// T is anything nlohmann-json can convert to: numbers, bool, strings, standard containers, and
/// types with a from_json (e.g. NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE).
class JsonReader {
public:
    /// The document, or nothing when the text is empty, blank or not JSON.
    static std::optional<nlohmann::json> Parse(std::string_view text);

    template <class T>
    static T TryGet(std::string_view text, T defaultValue) {
        std::optional<nlohmann::json> doc = Parse(text);
        if (!doc) return defaultValue;
        return TryConvert<T>(*doc, std::move(defaultValue));
    }

    /// A parsed document as T, or the default.
    template <class T>
    static T TryConvert(const nlohmann::json& doc, T defaultValue) {
        try {
            return doc.get<T>();
        } catch (...) {
            return defaultValue;
        }
    }
};

}  // namespace engine
