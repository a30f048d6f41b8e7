#pragma once
#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/economy/currency/CurrencyData.h"
#include "game/economy/currency/CurrencyParticleFlow.h"

namespace Pellora::Systems::Currency::Events {
class CurrencySpentEvent;
class IsCurrencyEnoughEvent;
}  // namespace Pellora::Systems::Currency::Events

namespace Pellora::Systems::Currency {

// Shows one currency's amount. A change counts the label to the new amount over one second of
// game time (or jumps, when instant or inactive); an earned amount sent with a flow flies icons
// into the panel first. While enabled it answers price checks and performs spends for its
// currency. Its icon flows run on its own routines; disabling it completes those still under way.
class CurrencyPanelHandler : public engine::Component {
    ENGINE_OBJECT(CurrencyPanelHandler, engine::Component, "Pellora.Systems.Currency.CurrencyPanelHandler")
public:
    static constexpr float COUNT_DURATION = 1;

    CurrencyPanelHandler() = default;
    void Describe(engine::FieldVisitor& v) override;

    void OnEnable() override;
    void OnDisable() override;

    /// `currency` is a difference: counted over a second unless `isInstant` or inactive.
    void OnVisibleCurrencyUpdate(double currency, bool isInstant);
    /// Flies icons from `from` (a point of the main camera's world) for an earned difference.
    void OnCurrencyUpdateFlow(double currency, engine::Vector2 from, FlowCompleted onComplete);
    /// The icons of a flow arrived: the subscribed panels count the amount.
    void OnReach(std::optional<double> amount);
    void OnIsCurrencyEnoughEvent(const Events::IsCurrencyEnoughEvent& e);
    void OnCurrencySpent(const Events::CurrencySpentEvent& e);
    /// Writes `currency` into the label in the currency's format.
    void OnCurrencyUpdate(double currency);

    double ShownCurrency() const { return shownCurrency; }
    double AnimatingCurrency() const { return animatingCurrency; }
    bool IsCounting() const { return currentRoutine.IsRunning(); }
    size_t FlowsUnderWay() const { return flows ? flows->Running() : 0; }

    /// Authored.
    std::shared_ptr<CurrencyData> currencyData;
    engine::Ref<engine::Text> currencyText;
    engine::Ref<engine::Image> currencyImage;
    std::shared_ptr<AudioSystems::SoundSystem::Sound> sound;

    /// Flow settings of an earned amount.
    static constexpr float FLOW_TIME = 0.7f;
    static constexpr float FLOW_START_SCALE = 1.2f;
    static constexpr float FLOW_RANDOMIZE_POSITION = 0.05f;
    static constexpr int FLOW_COUNT = 10;

private:
    engine::Routine Count();
    /// The running count is stopped and booked into shownCurrency.
    void FinishCountInBooks();

    engine::Fresh<engine::RoutineHandle> currentRoutine;
    // Made with the first flow: the runs are bound to this component, not to one it was copied from.
    engine::Fresh<std::unique_ptr<CurrencyFlowRuns>> flows;
    engine::Fresh<double> shownCurrency;
    engine::Fresh<double> animatingCurrency;
};

}  // namespace Pellora::Systems::Currency
