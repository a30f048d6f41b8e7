#pragma once
#include "game/ui/windows/IWindow.h"

namespace Pellora::Systems::Tutorial {

/// A window showing an animated hand that tells the player which gesture to make.
class IHandTutorial : public virtual Windows::IWindow {};

}  // namespace Pellora::Systems::Tutorial
