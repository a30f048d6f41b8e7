/*
 * Turns amounts into label text. Both number formatters share WholeDigits for rounding and sign,
 * and hand non-finite values straight to fmt. FormatDigits can return an empty string, which a
 * caller can detect with IsBlank before it calls Wrap.
 */
#include "game/economy/currency/CurrencyLabel.h"

#include <fmt/format.h>

#include <cctype>
#include <cmath>

namespace Pellora::Systems::Currency::CurrencyLabel {

namespace {
std::string WholeDigits(double value, bool& negative) {
    double rounded = std::round(value);
    // The sign is read after rounding, so -0.4 becomes "0" and not "-0".
    negative = rounded < 0;
    return fmt::format("{:.0f}", std::fabs(rounded));
}
}  // namespace

std::string FormatGrouped(double value) {
    if (!std::isfinite(value)) return fmt::format("{}", value);
    bool negative = false;
    std::string digits = WholeDigits(value, negative);
    std::string out = negative ? "-" : "";
    size_t lead = digits.size() % 3;
    for (size_t i = 0; i < digits.size(); ++i) {
        // lead is the length of a short first group: "1235" has lead 1, so the comma falls before
        // index 1. With lead 0 the test on i prevents a leading comma.
        if (i != 0 && (i + 3 - lead) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

std::string FormatDigits(double value) {
    if (!std::isfinite(value)) return fmt::format("{}", value);
    bool negative = false;
    std::string digits = WholeDigits(value, negative);
    if (digits == "0") return "";
    return negative ? "-" + digits : digits;
}

std::string Wrap(std::string_view format, std::string_view text) {
    constexpr std::string_view kPlaceholder = "{0}";
    std::string out;
    out.reserve(format.size() + text.size());
    size_t at = 0;
    // The search resumes behind the placeholder in format, so a "{0}" inside text is not expanded.
    // A format without the placeholder comes back unchanged, without the text.
    for (size_t found; (found = format.find(kPlaceholder, at)) != std::string_view::npos; at = found + kPlaceholder.size()) {
        out.append(format.substr(at, found - at));
        out.append(text);
    }
    out.append(format.substr(at));
    return out;
}

bool IsBlank(std::string_view text) {
    for (char c : text)
        if (!std::isspace(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace Pellora::Systems::Currency::CurrencyLabel
