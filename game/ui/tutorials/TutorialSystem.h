#pragma once
#include <optional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/pool/ObjectPool.h"
#include "game/framework/BaseSystem.h"
#include "game/ui/tutorials/BaseHandTutorial.h"
#include "game/ui/windows/WindowSystem.h"

namespace Pellora::Systems::Tutorial {

// Hands out hand tutorials: the visible one of a type if there is one, else a pooled copy of its
// template placed under the static main canvas's safe area.
class TutorialSystem : public BaseSystem<TutorialSystem> {
    ENGINE_OBJECT(TutorialSystem, BaseSystem<TutorialSystem>, "Pellora.Systems.Tutorial.TutorialSystem")
public:
    void Describe(engine::FieldVisitor& v) override;

    /// Authored: the templates tutorials are taken from.
    std::vector<engine::Ref<BaseHandTutorial>> handTutorialTemplates;
    const std::vector<engine::Ref<BaseHandTutorial>>& HandTutorialTemplates() const { return handTutorialTemplates; }

    /// Where tutorials are placed: the static main canvas's safe area (null without one).
    engine::RectTransform* safeAreaRectTransform();
    /// The registered windows that are hand tutorials.
    std::vector<IHandTutorial*> handTutorials() const;

    /// The visible T, or one from the pool (from `handTutorialTemplate`, or the first template that
    /// is a T). Without a template: an error, and the T found in the registry if any.
    template <class T>
    T* ForceGet(BaseHandTutorial* handTutorialTemplate = nullptr) {
        T* last = LastRegistered<T>();
        if (last && last->IsVisible()) return last;
        if (!handTutorialTemplate) {
            for (const auto& candidate : handTutorialTemplates) {
                if (auto* t = dynamic_cast<T*>(candidate.get())) {
                    handTutorialTemplate = t;
                    break;
                }
            }
            if (!handTutorialTemplate) {
                engine::Log::Error(
                    "Hand tutorial template can not be found on handTutorialTemplates List. Please add template to "
                    "list on TutorialService!");
                return last;
            }
        }
        auto& pool = world().Module<engine::ObjectPool>();
        BaseHandTutorial* spawned = pool.Spawn(handTutorialTemplate, safeAreaRectTransform(), false);
        T* tutorial = dynamic_cast<T*>(spawned);
        if (!tutorial) return last;
        tutorial->RectTransform()->SetAsLastSibling();
        return tutorial;
    }

    /// ForceGet<T>(), then Disappear without deactivation.
    template <class T>
    void Hide(std::optional<float> delay = std::nullopt, std::optional<float> duration = std::nullopt) {
        if (T* tutorial = ForceGet<T>()) tutorial->Disappear(delay, duration, false);
    }

private:
    template <class T>
    T* LastRegistered() const {
        const auto& windows = Orvo::GetSystem<Windows::WindowSystem>()->Windows();
        for (size_t i = windows.size(); i-- > 0;)
            if (T* t = dynamic_cast<T*>(windows[i].get())) return t;
        return nullptr;
    }
};

}  // namespace Pellora::Systems::Tutorial
