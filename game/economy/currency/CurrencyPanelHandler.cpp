/*
 * Keeps a label in step with a CurrencyData object. Enabling writes the stored amount, then hooks
 * the panel to the currency's callbacks and to two events; disabling undoes this. Changes arrive
 * as differences and are either counted by a routine or booked at once, while a flow delivers its
 * difference later through the same visible-update callback. shownCurrency holds the amount
 * already booked and animatingCurrency the difference still being counted, so their sum is the
 * amount the label is heading for.
 */
#include "game/economy/currency/CurrencyPanelHandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RectTransform.h"
#include "game/audio/Sound.h"
#include "game/audio/SoundSystem.h"
#include "game/economy/currency/CurrencyLabel.h"
#include "game/framework/EventManager.h"
#include "game/framework/events/CurrencyEvents.h"
#include "game/util/NumberExtentions.h"

ENGINE_REGISTER(Pellora::Systems::Currency::CurrencyPanelHandler)

namespace Pellora::Systems::Currency {

using Events::CurrencySpentEvent;
using Events::IsCurrencyEnoughEvent;

namespace {
// Passing false for isInstant lets active panels count the amount; a flow that carries no amount
// changes no label.
void Reach(CurrencyData& data, std::optional<double> amount) {
    if (amount && data.OnVisibleCurrencyUpdate.HasSubscribers()) data.OnVisibleCurrencyUpdate(*amount, false);
}
}  // namespace

void CurrencyPanelHandler::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("currencyData", currencyData);
    v("currencyText", currencyText);
    v("currencyImage", currencyImage);
    v("sound", sound);
}

void CurrencyPanelHandler::OnEnable() {
    if (!currencyData) {
        engine::Log::Errorf("CurrencyPanelHandler on '{}': currencyData is not set; the panel shows nothing",
                            gameObject()->name());
        return;
    }
    if (!currencyText)
        engine::Log::Warningf("CurrencyPanelHandler on '{}': currencyText is not set; the amount is not shown",
                              gameObject()->name());
    // The baseline is read afresh at each enable, so changes made to the currency while the panel
    // was disabled are included and later differences build on it.
    double stored = currencyData->Currency();
    OnCurrencyUpdate(stored);
    shownCurrency = stored;
    animatingCurrency = 0;
    currencyData->OnVisibleCurrencyUpdate.Subscribe(
        this, [this](double currency, bool isInstant) { OnVisibleCurrencyUpdate(currency, isInstant); });
    if (currencyData->IconSprite() && currencyImage) currencyImage->sprite = currencyData->IconSprite();
    if (currencyData->WillTrackFlow())
        currencyData->OnCurrencyUpdateFlow.Set(this, [this](double currency, engine::Vector2 from, FlowCompleted done) {
            OnCurrencyUpdateFlow(currency, from, std::move(done));
        });
    if (currencyData->Sound()) sound = currencyData->Sound();
    EventManager::RegisterHandler(HandlerOf<&CurrencyPanelHandler::OnCurrencySpent>(this));
    EventManager::RegisterHandler(HandlerOf<&CurrencyPanelHandler::OnIsCurrencyEnoughEvent>(this));
}

void CurrencyPanelHandler::OnDisable() {
    EventManager::UnregisterHandler(HandlerOf<&CurrencyPanelHandler::OnCurrencySpent>(this));
    EventManager::UnregisterHandler(HandlerOf<&CurrencyPanelHandler::OnIsCurrencyEnoughEvent>(this));
    if (!currencyData) return;
    currencyData->OnVisibleCurrencyUpdate.Unsubscribe(this);
    // Another tracking panel may have taken the flow since this one was enabled; it keeps it.
    if (currencyData->WillTrackFlow()) currencyData->OnCurrencyUpdateFlow.Clear(this);
    FinishCountInBooks();
    // Last: an arrival now reaches the other panels of the currency, not this one.
    if (flows) flows->CompleteAll();
}

// With 100 shown and +50 half counted, stopping books 150 although the label may still read less;
// a following +10 then counts from 150 to 160. The label is not written here, so a caller that
// needs it current has to write it.
void CurrencyPanelHandler::FinishCountInBooks() {
    if (!currentRoutine.IsRunning()) return;
    StopRoutine(currentRoutine);
    currentRoutine = engine::RoutineHandle();
    shownCurrency += animatingCurrency;
    animatingCurrency = 0;
}

void CurrencyPanelHandler::OnVisibleCurrencyUpdate(double currency, bool isInstant) {
    bool isActive = gameObject()->activeInHierarchy();
    // Must come before animatingCurrency is overwritten below, or the difference of a count still
    // running would be lost from shownCurrency.
    FinishCountInBooks();
    if (sound) Orvo::GetSystem<AudioSystems::SoundSystem::SoundSystem>()->PlayUI(sound.get());
    animatingCurrency = currency;
    if (isActive && !isInstant) {
        currentRoutine = StartRoutine(Count());
        return;
    }
    OnCurrencyUpdate(shownCurrency + currency);
    shownCurrency += currency;
    animatingCurrency = 0;
}

// Both ends of the count are fixed when it starts. shownCurrency stays unchanged until the loop is
// over, which is what lets FinishCountInBooks add the whole difference when a count is
// interrupted.
engine::Routine CurrencyPanelHandler::Count() {
    double from = shownCurrency;
    double to = shownCurrency + animatingCurrency;
    float timer = 0;
    while (timer < COUNT_DURATION) {
        timer += engine::Time::deltaTime();
        OnCurrencyUpdate(FloatExtentions::Lerp(timer / COUNT_DURATION, from, to));
        co_await engine::Wait::NextFrame();
    }
    // The last step can pass the duration: 0.99 s plus a frame of 0.02 s gives a fraction of 1.01.
    // The exact total is therefore booked and written once more.
    shownCurrency += animatingCurrency;
    OnCurrencyUpdate(shownCurrency);
    currentRoutine = engine::RoutineHandle();
    animatingCurrency = 0;
}

void CurrencyPanelHandler::OnCurrencyUpdateFlow(double currency, engine::Vector2 from, FlowCompleted onComplete) {
    if (!currencyData) return;
    CurrencyParticleFlow flow(FLOW_TIME, FLOW_START_SCALE, FLOW_RANDOMIZE_POSITION, FLOW_COUNT, currency);
    if (!currencyImage)
        engine::Log::Warningf("CurrencyPanelHandler on '{}': currencyImage is not set; the icons fly nowhere",
                              gameObject()->name());
    // The arrival may come after this panel is gone: it reaches the currency, not the panel.
    std::shared_ptr<CurrencyData> data = currencyData;
    if (!flows) flows = std::make_unique<CurrencyFlowRuns>(*this);
    flow.MoveFromTo(
        currencyData->IconSprite(), engine::Vector3{from.x, from.y, 0},
        currencyImage ? currencyImage->rectTransform() : nullptr, transform(),
        [data, onComplete = std::move(onComplete)](std::optional<double> amount) {
            // The caller's callback runs before the panels are told, so whatever it changes is in
            // place when they begin to count.
            if (onComplete) onComplete(amount);
            Reach(*data, amount);
        },
        *flows);
}

void CurrencyPanelHandler::OnReach(std::optional<double> amount) {
    if (currencyData) Reach(*currencyData, amount);
}

void CurrencyPanelHandler::OnIsCurrencyEnoughEvent(const IsCurrencyEnoughEvent& e) {
    if (!currencyData) return;
    // A price equal to the amount counts as enough: 100 held against a price of 100 takes this
    // branch.
    if (currencyData->Currency() >= static_cast<double>(e.Price())) {
        if (e.HaveEnoughCallback()) e.HaveEnoughCallback()();
    } else if (e.NotHaveEnoughCallback()) {
        e.NotHaveEnoughCallback()();
    }
}

void CurrencyPanelHandler::OnCurrencySpent(const CurrencySpentEvent& e) {
    if (currencyData) currencyData->SetCurrency(currencyData->Currency() - e.Amount(), false);
}

void CurrencyPanelHandler::OnCurrencyUpdate(double currency) {
    if (!currencyData || !currencyText) return;
    std::string text;
    // Abbreviation wins over grouping, and plain digits are the fallback: 1234.5 gives "1,235"
    // grouped and "1235" plain.
    if (currencyData->WillAbbrivate())
        text = DoubleExtentions::AbbrivateNum(currency);
    else
        text = currencyData->WillFormat() ? CurrencyLabel::FormatGrouped(currency) : CurrencyLabel::FormatDigits(currency);
    // FormatDigits returns an empty string for 0. Replacing it before the wrap lets a special
    // format such as "{0} pts" read "0 pts".
    if (CurrencyLabel::IsBlank(text)) text = "0";
    if (!CurrencyLabel::IsBlank(currencyData->SpecialFormat())) text = CurrencyLabel::Wrap(currencyData->SpecialFormat(), text);
    currencyText->text = std::move(text);
}

}  // namespace Pellora::Systems::Currency
