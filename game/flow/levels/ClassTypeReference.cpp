/*
 * Maps a class name from content to its registered type.
 */
#include "game/flow/levels/ClassTypeReference.h"

#include "engine/core/Log.h"

namespace Pellora::Systems::Levels {

void ClassTypeReference::Resolve() {
    // Cleared first, so an emptied or unknown name does not keep the type found earlier.
    type_ = nullptr;
    if (classRef.empty()) return;
    std::string_view name = classRef;
    // "A.B , Pellora" leaves "A.B " here, hence the trimming below.
    if (size_t comma = name.find(','); comma != std::string_view::npos) name = name.substr(0, comma);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    type_ = engine::TypeRegistry::Find(name);
    if (!type_) engine::Log::Warningf("'{}' was referenced but class type was not found.", classRef);
}

}  // namespace Pellora::Systems::Levels
