#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Standard Base64 (RFC 4648, "+/" alphabet, "=" padding).
class Base64 {
public:
    static std::string Encode(std::string_view bytes);
    /// Nothing when the text is not canonical Base64 (wrong length, padding or characters).
    static std::optional<std::string> Decode(std::string_view text);
};

}  // namespace engine
