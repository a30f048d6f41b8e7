/*
 * Exposes the authored currency list to the field visitor and finds entries by key through an
 * index over that list.
 */
#include "game/economy/currency/CurrencySystem.h"

ENGINE_REGISTER(Pellora::Systems::Currency::CurrencySystem)

namespace Pellora::Systems::Currency {

void CurrencySystem::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("currencyScriptables", currencyScriptables);
}

CurrencyData* CurrencySystem::GetCurrency(std::string_view key) {
    return byKey.FindKey(currencyScriptables, key);
}

}  // namespace Pellora::Systems::Currency
