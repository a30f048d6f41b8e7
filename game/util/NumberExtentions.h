#pragma once
#include <array>
#include <string>

namespace Pellora {

namespace ExtentionHelpers {
constexpr size_t kAbbreviationCount = 681;
/// Entry i is the suffix of 1000^(i+1): "k", "m", "b", "t", "q", then "aa" to "zz".
const std::array<std::string, kAbbreviationCount>& CURRENCY_ABBREVATIONS();
}  // namespace ExtentionHelpers

namespace DoubleExtentions {
/// Three significant digits and a suffix ("12.3k", "1.00aa"); below 1000 the grouped whole number.
std::string AbbrivateNum(double num);
}  // namespace DoubleExtentions

namespace FloatExtentions {
/// start + (end - start) * value, with value clamped to 0..1 first.
double Lerp(float value, double start, double end);
}  // namespace FloatExtentions

}  // namespace Pellora
