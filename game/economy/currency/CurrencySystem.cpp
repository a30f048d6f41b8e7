#include "game/economy/currency/CurrencySystem.h"

#include "engine/core/Log.h"

ENGINE_REGISTER(Pellora::Systems::Currency::CurrencySystem)

namespace Pellora::Systems::Currency {

void CurrencySystem::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("currencyScriptables", currencyScriptables);
}

void CurrencySystem::Reindex() {
    byKey.clear();
    for (size_t i = 0; i < currencyScriptables.size(); ++i) {
        CurrencyData* data = currencyScriptables[i].get();
        if (!data) {
            engine::Log::Warningf("CurrencySystem: currencyScriptables[{}] is empty; skipped", i);
            continue;
        }
        if (!byKey.emplace(data->Key(), data).second)
            engine::Log::Warningf("CurrencySystem: currencyScriptables[{}] repeats the key '{}'; the first one is used",
                                  i, data->Key());
    }
    indexedCount = currencyScriptables.size();
    indexed = true;
}

CurrencyData* CurrencySystem::GetCurrency(std::string_view key) {
    if (!indexed || indexedCount != currencyScriptables.size()) Reindex();
    auto it = byKey.find(key);
    return it == byKey.end() ? nullptr : it->second;
}

}  // namespace Pellora::Systems::Currency
