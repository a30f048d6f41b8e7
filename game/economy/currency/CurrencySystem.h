#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/economy/currency/CurrencyData.h"
#include "game/framework/BaseSystem.h"

namespace Pellora::Systems::Currency {

/// The authored list of every currency, found by key.
class CurrencySystem : public BaseSystem<CurrencySystem> {
    ENGINE_OBJECT(CurrencySystem, BaseSystem<CurrencySystem>, "Pellora.Systems.Currency.CurrencySystem")
public:
    CurrencySystem() = default;
    CurrencySystem(const CurrencySystem& o) : BaseSystem(o), currencyScriptables(o.currencyScriptables) {}
    void Describe(engine::FieldVisitor& v) override;

    /// The first currency of the list with exactly this key; null when none has it.
    CurrencyData* GetCurrency(std::string_view key);

    /// Authored.
    std::vector<std::shared_ptr<CurrencyData>> currencyScriptables;

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    void Reindex();

    // Rebuilt when the list changes size; keys are authored and do not change at run time.
    std::unordered_map<std::string, CurrencyData*, Hash, std::equal_to<>> byKey;
    size_t indexedCount = 0;
    bool indexed = false;
};

}  // namespace Pellora::Systems::Currency
