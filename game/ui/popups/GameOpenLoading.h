#pragma once
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace Pellora::Systems::Scenes::Events {
class GameSceneLoadedEvent;
}
namespace Pellora::UI::GameOpenLoadings {

class SetGameOpenLoadingPercentageEvent;

// The app-open loading screen. The bar creeps up in 5 % steps every 0.2 s of real time while the
// next step stays within the ceiling that start-up code raises; the first game scene load fills
// it and the screen removes itself 0.4 s of game time later. The shown value never goes down.
class GameOpenLoading : public engine::Component {
    ENGINE_OBJECT(GameOpenLoading, engine::Component, "Pellora.UI.GameOpenLoadings.GameOpenLoading")
public:
    /// Real seconds between two steps of the bar.
    static constexpr float STEP_INTERVAL = 0.2f;
    /// Seconds of step time that fill the bar.
    static constexpr float FILL_DURATION = 4.0f;
    /// Game seconds from the full bar to the screen's removal.
    static constexpr float REMOVE_DELAY = 0.4f;

    void Describe(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;

    int CurrentPercentage() const { return currentPercentage; }
    int CurrentPercentageLimit() const { return currentPercentageLimit; }

    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::Text> percentageText;
    int currentPercentageLimit = 20;

private:
    /// `value` from 0 to 1: the slider, and the rounded percentage with "%" in the label.
    void ChangeValue(float value);
    engine::Routine Progress();
    engine::Routine RemoveAfterDelay();
    void OnSetPercentage(const SetGameOpenLoadingPercentageEvent& e);
    void OnGameSceneLoaded(const Systems::Scenes::Events::GameSceneLoadedEvent& e);

    int currentPercentage = 0;
};

}  // namespace Pellora::UI::GameOpenLoadings
