#pragma once
#include <string>
#include <string_view>

namespace Pellora::StringExtentions {

/// The part after the last "." of a full type name; the whole text when it has no ".".
std::string GetLastType(std::string_view fullTypeName);

}  // namespace Pellora::StringExtentions
