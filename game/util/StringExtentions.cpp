#include "game/util/StringExtentions.h"

namespace Pellora::StringExtentions {

std::string GetLastType(std::string_view fullTypeName) {
    size_t dot = fullTypeName.rfind('.');
    return std::string(dot == std::string_view::npos ? fullTypeName : fullTypeName.substr(dot + 1));
}

}  // namespace Pellora::StringExtentions
