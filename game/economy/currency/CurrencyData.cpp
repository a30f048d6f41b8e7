#include "game/economy/currency/CurrencyData.h"

#include <algorithm>

#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "game/audio/Sound.h"
#include "game/framework/Orvo.h"
#include "game/framework/SaveSystem.h"

ENGINE_REGISTER(Pellora::Systems::Currency::CurrencyData)

namespace Pellora::Systems::Currency {

void CurrencyData::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("key", key);
    v("icon", icon);
    v("sound", sound);
    v("willAbbrivate", willAbbrivate);
    v("willFormat", willFormat);
    v("specialFormat", specialFormat);
    v("willTrackFlow", willTrackFlow);
    v("currenyPerPoint", currenyPerPoint);
    v("maxAmount", maxAmount);
}

const std::string& CurrencyData::SaveKey() {
    if (saveKey.empty() || saveKeyOf != key) {
        saveKeyOf = key;
        saveKey = kSaveKeyPrefix + key;
    }
    return saveKey;
}

double CurrencyData::Currency() {
    try {
        return Orvo::GetSystem<SaveSystem>()->Get(SaveKey(), 0.0);
    } catch (const engine::Error& e) {
        // A save that holds something else under the key: shown as 0, kept as it is until the
        // next change of this currency stores a number over it.
        engine::Log::Errorf("CurrencyData '{}': {}; the amount reads as 0", key, e.what());
        return 0;
    }
}

void CurrencyData::SetCurrencyValue(double value) { Orvo::GetSystem<SaveSystem>()->Set(SaveKey(), std::max(value, 0.0)); }

double CurrencyData::SetCurrency(double amount, bool isAnimated) {
    double before = Currency();
    SetCurrencyValue(amount);
    double after = Currency();
    // The change of the stored amount, not of the requested one: a clamped spend must not make
    // a panel show a balance below 0.
    if (OnVisibleCurrencyUpdate.HasSubscribers()) OnVisibleCurrencyUpdate(after - before, isAnimated);
    return after;
}

double CurrencyData::SetCurrency(double amount, engine::Vector2 senderPos, FlowCompleted onComplete) {
    double before = Currency();
    SetCurrencyValue(amount);
    double after = Currency();
    if (OnCurrencyUpdateFlow) OnCurrencyUpdateFlow(after - before, senderPos, std::move(onComplete));
    return after;
}

double CurrencyData::AddCurrency(double amount, bool isAnimated) { return SetCurrency(Currency() + amount, isAnimated); }

double CurrencyData::AddCurrency(double amount, engine::Vector2 senderPos, FlowCompleted onComplete) {
    return SetCurrency(Currency() + amount, senderPos, std::move(onComplete));
}

}  // namespace Pellora::Systems::Currency
