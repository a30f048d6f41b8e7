#pragma once
#include "game/ui/windows/IWindow.h"

namespace Pellora::Systems::PopUps {

/// A window that opens over the current screen and closes when its background is tapped.
class IPopUp : public virtual Windows::IWindow {
public:
    virtual void OnBackgroundTap() = 0;
};

}  // namespace Pellora::Systems::PopUps
