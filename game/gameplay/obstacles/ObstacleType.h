/*
 * Tells the two kinds of obstacle apart and pairs each value with its name as text.
 */
#pragma once
#include "engine/core/Fields.h"

namespace Pellora::GamePlay {

enum class ObstacleType { VERTICAL = 0, HORIZONTAL = 1 };

}  // namespace Pellora::GamePlay

ENGINE_ENUM(Pellora::GamePlay::ObstacleType, {Pellora::GamePlay::ObstacleType::VERTICAL, "VERTICAL"},
            {Pellora::GamePlay::ObstacleType::HORIZONTAL, "HORIZONTAL"})
