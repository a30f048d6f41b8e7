#pragma once
#include <optional>
#include <vector>

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "game/framework/BaseSystem.h"
#include "game/ui/windows/BaseWindow.h"
#include "game/ui/windows/IWindow.h"

namespace Pellora::Systems::Windows {

// The registry of live windows and the factory that makes a window from its template when none is
// live. Windows register at their first frame and leave when destroyed; entries of windows
// destroyed without leaving read as absent.
class WindowSystem : public BaseSystem<WindowSystem> {
    ENGINE_OBJECT(WindowSystem, BaseSystem<WindowSystem>, "Pellora.Systems.Windows.WindowSystem")
public:
    static constexpr int PLANE_DISTANCE = 100;

    void Describe(engine::FieldVisitor& v) override;

    /// Authored: the templates windows are created from.
    std::vector<engine::Ref<BaseWindow>> popupTemplates;

    const std::vector<engine::Ref<BaseWindow>>& PopupTemplates() const { return popupTemplates; }
    const std::vector<WindowRef>& Windows() const { return windows; }

    void Add(IWindow* window);
    void Remove(IWindow* window);

    /// The last registered live window that is a T; null when there is none.
    template <class T>
    T* Get() const {
        for (size_t i = windows.size(); i-- > 0;)
            if (T* t = dynamic_cast<T*>(windows[i].get())) return t;
        return nullptr;
    }

    /// A new window from `windowTemplate`, or from the first template in the list that is a T.
    /// Null (and an error logged) when there is none; engine::Error when the given template is not a T.
    template <class T>
    T* Create(IWindow* windowTemplate = nullptr) {
        if (!windowTemplate) {
            for (const auto& candidate : popupTemplates) {
                if (auto* t = dynamic_cast<T*>(candidate.get())) {
                    windowTemplate = t;
                    break;
                }
            }
            if (!windowTemplate) {
                engine::Log::Error(
                    "Popup template can not be found on popupTemplates List. Please add template to list on "
                    "PopupService!");
                return nullptr;
            }
        } else if (!dynamic_cast<T*>(windowTemplate)) {
            throw engine::Error(fmt::format("WindowSystem: the template '{}' is not a {}",
                                            windowTemplate->WindowComponent()->gameObject()->name(),
                                            T::StaticType().fullName));
        }
        IWindow* made = Instantiate(*windowTemplate);
        T* window = dynamic_cast<T*>(made);
        if (!window) return nullptr;
        Place(*window);
        return window;
    }

    /// Get<T>(), or a new one from its template when none is live.
    template <class T>
    T* ForceGet(IWindow* windowTemplate = nullptr) {
        if (T* live = Get<T>()) return live;
        return Create<T>(windowTemplate);
    }

    template <class T>
    void Show(std::optional<float> delay = std::nullopt, std::optional<float> duration = std::nullopt) {
        if (T* window = Get<T>()) window->Appear(delay, duration);
    }
    template <class T>
    void Hide(std::optional<float> delay = std::nullopt, std::optional<float> duration = std::nullopt) {
        if (T* window = Get<T>()) window->Disappear(delay, duration, false);
    }
    template <class T>
    bool IsVisible() const {
        T* window = Get<T>();
        return window && window->IsVisible();
    }

private:
    /// A copy of the template's object as a root of the active scene; its window component.
    IWindow* Instantiate(IWindow& windowTemplate);
    /// Last sibling, and the UI camera for windows that render through it.
    void Place(IWindow& window);

    std::vector<WindowRef> windows;
};

}  // namespace Pellora::Systems::Windows
