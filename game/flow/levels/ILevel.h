#pragma once
#include <string>

#include "engine/core/TypeInfo.h"

namespace Pellora::Systems::Levels {

/// A level of the authored list: which controller class loads it, and its identifier.
class ILevel {
public:
    virtual ~ILevel() = default;
    /// Null when the authored class name found no type.
    virtual const engine::TypeInfo* LevelControllerType() const = 0;
    virtual const std::string& ID() const = 0;
    virtual void SetID(std::string id) = 0;
};

}  // namespace Pellora::Systems::Levels
