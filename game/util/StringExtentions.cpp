/*
 * Forwards the request to the engine's ShortTypeName, which does the actual text work.
 */
#include "game/util/StringExtentions.h"

#include "engine/core/TypeInfo.h"

namespace Pellora::StringExtentions {

std::string GetLastType(std::string_view fullTypeName) {
    return engine::ShortTypeName(fullTypeName);
}

}  // namespace Pellora::StringExtentions
