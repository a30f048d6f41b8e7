#pragma once
#include <string>
#include <string_view>

namespace Pellora::Systems::Currency::CurrencyLabel {

/// Whole number with "," between thousands ("1,235"), rounded half away from zero.
std::string FormatGrouped(double value);
/// Whole number without grouping; empty for a value that rounds to 0 ("#").
std::string FormatDigits(double value);
/// `format` with every "{0}" replaced by `text`.
std::string Wrap(std::string_view format, std::string_view text);
bool IsBlank(std::string_view text);

}  // namespace Pellora::Systems::Currency::CurrencyLabel
