#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/economy/currency/CurrencyData.h"
#include "game/framework/BaseSystem.h"
#include "game/util/AuthoredListIndex.h"

namespace Pellora::Systems::Currency {

/// The authored list of every currency, found by key.
class CurrencySystem : public BaseSystem<CurrencySystem> {
    ENGINE_OBJECT(CurrencySystem, BaseSystem<CurrencySystem>, "Pellora.Systems.Currency.CurrencySystem")
public:
    CurrencySystem() = default;
    void Describe(engine::FieldVisitor& v) override;

    /// The first currency of the list with exactly this key; null when none has it.
    CurrencyData* GetCurrency(std::string_view key);

    /// Authored.
    std::vector<std::shared_ptr<CurrencyData>> currencyScriptables;

private:
    static const std::string& KeyOf(const CurrencyData& data) { return data.Key(); }

    AuthoredListIndex<CurrencyData> byKey{"CurrencySystem.currencyScriptables", &KeyOf, nullptr, true};
};

}  // namespace Pellora::Systems::Currency
