/*
 * Formats numbers for display and interpolates doubles. AbbrivateNum writes values below 1000 as
 * whole numbers; larger ones are divided by a power of 1000, cut to at most four characters and
 * given a suffix from a table built once.
 */
#include "game/util/NumberExtentions.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Pellora {

namespace ExtentionHelpers {
// Index i holds the suffix for 1000^(i + 1): "k" is at 0, "q" at 4, and the letter pairs follow
// from "aa" at 5.
const std::array<std::string, kAbbreviationCount>& CURRENCY_ABBREVATIONS() {
    static const std::array<std::string, kAbbreviationCount> table = [] {
        std::array<std::string, kAbbreviationCount> t;
        const char* singles[] = {"k", "m", "b", "t", "q"};
        size_t i = 0;
        for (const char* s : singles) t[i++] = s;
        for (char a = 'a'; a <= 'z'; ++a)
            for (char b = 'a'; b <= 'z'; ++b) t[i++] = std::string{a, b};
        return t;
    }();
    return table;
}
}  // namespace ExtentionHelpers

namespace {

constexpr double kLog1000 = 6.907755278982137;

// "," every three digits, counted from the right.
std::string GroupThousands(const std::string& digits) {
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    // Size of the short first group: "1234567" has lead 1, so commas fall before i = 1 and i = 4,
    // giving "1,234,567".
    size_t lead = digits.size() % 3;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (i + 3 - lead) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

// "N0": rounded half away from zero, thousands grouped.
std::string FormatWholeGrouped(double num) {
    double rounded = std::round(num);
    std::string digits = fmt::format("{:.0f}", std::fabs(rounded));
    return (std::signbit(rounded) ? "-" : "") + GroupThousands(digits);
}

// "0.00" for 1 <= m <= 1000: the number is first taken to 15 significant digits, then rounded half
// away from zero, as the game's number formatting does.
std::string FormatTwoDecimals(double m) {
    // Going through 15 digits hides binary error: 1.005 is stored slightly below its decimal
    // value, yet yields 100500000000000, which rounds up to 101 hundredths, "1.01".
    std::string sci = fmt::format("{:.14e}", m);  // d.dddddddddddddde+XX
    int exponent = std::stoi(sci.substr(sci.find('e') + 1));
    std::string mantissa = sci.substr(0, 1) + sci.substr(2, 14);
    int64_t digits = std::stoll(mantissa);  // value = digits * 10^(exponent - 14)
    int shift = 12 - exponent;              // hundredths = digits / 10^shift
    int64_t hundredths = digits;
    if (shift > 0) {
        int64_t div = 1;
        for (int i = 0; i < shift; ++i) div *= 10;
        hundredths = digits / div;
        if ((digits % div) * 2 >= div) ++hundredths;
    } else {
        for (int i = 0; i < -shift; ++i) hundredths *= 10;
    }
    return fmt::format("{}.{:02}", hundredths / 100, hundredths % 100);
}

}  // namespace

namespace DoubleExtentions {
std::string AbbrivateNum(double num) {
    // NaN and infinity must leave here, as the exponent below could not be converted to int.
    if (std::isnan(num)) return "NaN";
    if (std::isinf(num)) return num > 0 ? "Infinity" : "-Infinity";
    // Negative numbers of any size also take this path and are not abbreviated.
    if (num < 1000) return FormatWholeGrouped(num);
    const auto& suffixes = ExtentionHelpers::CURRENCY_ABBREVATIONS();
    int e = static_cast<int>(std::log(num) / kLog1000);
    // The lower bound keeps e - 1 a valid index should the logarithm land just under 1.
    e = std::clamp(e, 1, static_cast<int>(suffixes.size()));
    double m = num / std::pow(1000.0, e);
    // Cuts without rounding again: 12345 gives "12.35" and then "12.3k", while 123456 gives
    // "123.", whose trailing dot is trimmed below to make "123k".
    std::string text = FormatTwoDecimals(m).substr(0, 4);
    size_t first = text.find_first_not_of('.');
    size_t last = text.find_last_not_of('.');
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    return fmt::format("{0}{1}", text, suffixes[static_cast<size_t>(e - 1)]);
}
}  // namespace DoubleExtentions

namespace FloatExtentions {
double Lerp(float value, double start, double end) {
    // Clamped, so values outside 0..1 give start or end.
    double t = std::clamp(static_cast<double>(value), 0.0, 1.0);
    return start + (end - start) * t;
}
}  // namespace FloatExtentions

}  // namespace Pellora
