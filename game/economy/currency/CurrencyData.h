#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/content/DataAsset.h"
#include "engine/core/Fields.h"
#include "engine/core/Fresh.h"
#include "engine/core/Math.h"
#include "game/economy/currency/CurrencyCallbacks.h"

namespace engine {
class Sprite;
}
namespace Pellora::Systems::AudioSystems::SoundSystem {
class Sound;
}

namespace Pellora::Systems::Currency {

// One soft currency as authored. The amount itself lives in the save data under its own key
// ("Orvo.Currency." + key): the asset holds no copy, so every reader sees the stored value.
class CurrencyData : public engine::DataAsset {
    ENGINE_OBJECT(CurrencyData, engine::DataAsset, "Pellora.Systems.Currency.CurrencyData")
public:
    static constexpr const char* kSaveKeyPrefix = "Orvo.Currency.";

    CurrencyData() = default;
    void Describe(engine::FieldVisitor& v) override;

    const std::string& Key() const { return key; }
    const std::shared_ptr<engine::Sprite>& IconSprite() const { return icon; }
    const std::shared_ptr<AudioSystems::SoundSystem::Sound>& Sound() const { return sound; }
    bool WillAbbrivate() const { return willAbbrivate; }
    bool WillFormat() const { return willFormat; }
    const std::string& SpecialFormat() const { return specialFormat; }
    bool WillTrackFlow() const { return willTrackFlow; }
    double CurrencyPerPoint() const { return currenyPerPoint; }
    uint32_t MaxAmount() const { return maxAmount; }
    const std::string& SaveKey();

    /// The stored amount; 0 before anything was stored.
    double Currency();
    /// Stores max(value, 0).
    void SetCurrencyValue(double value);

    /// Stores `amount` (at least 0) and tells the subscribed panels the change of the stored
    /// amount. Returns the stored amount.
    double SetCurrency(double amount, bool isAnimated);
    /// Stores `amount` and asks the tracking panel to fly icons from `senderPos` (a point of the
    /// main camera's world) for the change. Returns the stored amount.
    double SetCurrency(double amount, engine::Vector2 senderPos, FlowCompleted onComplete);
    double AddCurrency(double amount, bool isAnimated);
    double AddCurrency(double amount, engine::Vector2 senderPos, FlowCompleted onComplete);

    engine::Fresh<VisibleCurrencyUpdate> OnVisibleCurrencyUpdate;
    engine::Fresh<CurrencyUpdateFlow> OnCurrencyUpdateFlow;

    std::string key;
    std::shared_ptr<engine::Sprite> icon;
    std::shared_ptr<AudioSystems::SoundSystem::Sound> sound;
    bool willAbbrivate = true;
    bool willFormat = true;
    std::string specialFormat;
    bool willTrackFlow = true;
    double currenyPerPoint = 10;
    uint32_t maxAmount = 50;

private:
    engine::Fresh<std::string> saveKey;
    engine::Fresh<std::string> saveKeyOf;  // the key saveKey was made from
};

}  // namespace Pellora::Systems::Currency
