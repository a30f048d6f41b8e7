#pragma once
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Canvas.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

namespace Pellora::Systems::Windows {

class IWindow;

/// A window kept across frames: reads as null once the component behind it is destroyed.
struct WindowRef {
    engine::Ref<engine::Component> component;
    IWindow* window = nullptr;
    IWindow* get() const { return component ? window : nullptr; }
};

class IWindow {
public:
    virtual ~IWindow() = default;

    /// The render mode its canvas gets when the window service creates it.
    virtual engine::CanvasRenderMode CameraRenderMode() const = 0;
    virtual bool IsInitialized() const = 0;
    /// Set when an appearing sequence finishes, cleared when a disappearing one finishes.
    virtual bool IsVisible() const = 0;
    virtual bool IsAppearing() const = 0;
    virtual bool IsDisappearing() const = 0;
    virtual engine::CanvasGroup* CanvasGroup() = 0;
    /// May be null.
    virtual engine::Canvas* Canvas() = 0;
    virtual engine::RectTransform* RectTransform() = 0;
    /// The windows nested inside this one, in hierarchy order.
    virtual const std::vector<WindowRef>& Windows() = 0;
    virtual void SetActive(bool isActive) = 0;
    virtual void SetInteractible(bool isInteractible) = 0;
    /// An absent delay or duration is not the same as 0: children get them as they are.
    virtual void Appear(std::optional<float> delay = std::nullopt, std::optional<float> duration = std::nullopt) = 0;
    virtual void Disappear(std::optional<float> delay, std::optional<float> duration, bool disactivate) = 0;
    /// The component that is this window.
    virtual engine::Component* WindowComponent() = 0;
};

}  // namespace Pellora::Systems::Windows
