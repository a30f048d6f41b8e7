#pragma once
#include <string_view>

#include "engine/core/Math.h"

namespace engine {
class World;
}

namespace Pellora::Autoplay {

/// The screen point at the centre of an interactable, on-screen button whose authored click calls
/// `method` (e.g. "_NextButton"); false when there is none. A tap there goes through the event
/// system like a finger's, so a recording of it replays the press.
bool FindButtonToTap(engine::World& world, std::string_view method, engine::Vector2& screenPoint);

}  // namespace Pellora::Autoplay
