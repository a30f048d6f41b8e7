#pragma once
#include <optional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/BaseSystem.h"
#include "game/ui/popups/BasePopUp.h"
#include "game/ui/popups/IPopUp.h"
#include "game/ui/windows/WindowSystem.h"

namespace Pellora::Systems::PopUps {

// Finds live popups in the window registry and makes new ones from their templates inside the
// static main canvas's safe area. It keeps no list of its own: a popup is live from its first
// frame until it is destroyed, as every window is.
class PopUpSystem : public BaseSystem<PopUpSystem> {
    ENGINE_OBJECT(PopUpSystem, BaseSystem<PopUpSystem>, "Pellora.Systems.PopUps.PopUpSystem")
public:
    void Describe(engine::FieldVisitor& v) override;

    /// Authored: the templates popups are created from.
    std::vector<engine::Ref<BasePopUp>> popupTemplates;

    const std::vector<engine::Ref<BasePopUp>>& PopupTemplates() const { return popupTemplates; }
    /// The static main canvas's safe-area rectangle; null (with an error) when there is no canvas.
    engine::RectTransform* safeAreaRectTransform();
    /// A new list of the live popups, in registry order.
    std::vector<IPopUp*> popUps() const;

    /// The last registered live popup that is a T; null when there is none.
    template <class T>
    T* Get() const {
        const auto& windows = Registry().Windows();
        for (size_t i = windows.size(); i-- > 0;)
            if (T* t = dynamic_cast<T*>(windows[i].get())) return t;
        return nullptr;
    }

    /// A new popup under the safe area from `popUpTemplate`, or from the first template in the list
    /// that is a T. Null (and an error logged) when there is none.
    template <class T>
    T* Create(T* popUpTemplate = nullptr) {
        if (!popUpTemplate) {
            for (const auto& candidate : popupTemplates) {
                if (auto* t = dynamic_cast<T*>(candidate.get())) {
                    popUpTemplate = t;
                    break;
                }
            }
            if (!popUpTemplate) {
                engine::Log::Error(
                    "Popup template can not be found on popupTemplates List. Please add template to list on "
                    "PopupService!");
                return nullptr;
            }
        }
        engine::RectTransform* parent = safeAreaRectTransform();
        if (!parent) return nullptr;
        T* popUp = world().Instantiate(popUpTemplate, parent, false);
        if (!popUp) return nullptr;
        if (engine::RectTransform* rect = popUp->RectTransform()) rect->SetAsLastSibling();
        return popUp;
    }

    /// Get<T>(), or a new one from its template when none is live.
    template <class T>
    T* ForceGet(T* popUpTemplate = nullptr) {
        if (T* live = Get<T>()) return live;
        return Create<T>(popUpTemplate);
    }

    template <class T>
    void Show(std::optional<float> delay = std::nullopt, std::optional<float> duration = std::nullopt) {
        if (T* popUp = ForceGet<T>()) popUp->Appear(delay, duration);
    }
    template <class T>
    void Hide(std::optional<float> delay = std::nullopt, std::optional<float> duration = std::nullopt) {
        if (T* popUp = Get<T>()) popUp->Disappear(delay, duration, false);
    }
    template <class T>
    bool IsVisible() const {
        T* popUp = Get<T>();
        return popUp && popUp->IsVisible();
    }
    void HideAll(std::optional<float> delay = std::nullopt, std::optional<float> duration = std::nullopt);

private:
    static Windows::WindowSystem& Registry();
};

}  // namespace Pellora::Systems::PopUps
