#pragma once
#include "engine/core/Fields.h"

namespace Pellora::Systems::Windows {

/// Whether a load shows the loading cover before it, removes it after it, or both.
enum class LoadingType : int { None = 0, InAndOut = 1, InOnly = 2, OutOnly = 3 };

}  // namespace Pellora::Systems::Windows

ENGINE_ENUM(Pellora::Systems::Windows::LoadingType, {Pellora::Systems::Windows::LoadingType::None, "None"},
            {Pellora::Systems::Windows::LoadingType::InAndOut, "InAndOut"},
            {Pellora::Systems::Windows::LoadingType::InOnly, "InOnly"},
            {Pellora::Systems::Windows::LoadingType::OutOnly, "OutOnly"})
