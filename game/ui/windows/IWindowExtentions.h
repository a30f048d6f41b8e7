#pragma once
#include <optional>

#include "game/ui/windows/IWindow.h"

namespace Pellora::Systems::Windows {

/// Show and hide that accept an absent window (a ForceGet that found no template).
struct IWindowExtentions {
    static void Show(IWindow* window, std::optional<float> delay = std::nullopt,
                     std::optional<float> duration = std::nullopt) {
        if (window) window->Appear(delay, duration);
    }
    static void Hide(IWindow* window, std::optional<float> delay = std::nullopt,
                     std::optional<float> duration = std::nullopt) {
        if (window) window->Disappear(delay, duration, false);
    }
};

}  // namespace Pellora::Systems::Windows
