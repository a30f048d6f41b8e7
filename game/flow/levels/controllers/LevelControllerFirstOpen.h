#pragma once
#include "engine/core/TypeInfo.h"

namespace Pellora::Systems::Levels {

// One flag per level controller class, set at the start of a run (of the current world): the
// next load by a controller of that class is its class's first of the run (no cover fade-in).
class LevelControllerFirstOpen {
public:
    static bool IsSet(const engine::TypeInfo& controllerClass);
    static void Clear(const engine::TypeInfo& controllerClass);
};

}  // namespace Pellora::Systems::Levels
