#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/content/DataAsset.h"
#include "engine/core/Fields.h"
#include "game/ui/feedback/EmojiType.h"

namespace Pellora::Systems::Feedback {

/// One emoji's sprite, as a content path ("sprites/feedback/HeartEyes.png"): the engine has no
/// sprite type to hold yet.
struct EmojiDetail {
    std::string emojiSprite;
    EmojiType type = EmojiType::None;
    void Describe(engine::FieldVisitor& v) {
        v("emojiSprite", emojiSprite);
        v("type", type);
    }
};

/// The authored sprites of the emojis.
class EmojiSpriteData : public engine::DataAsset {
    ENGINE_OBJECT(EmojiSpriteData, engine::DataAsset, "Pellora.Systems.Feedback.EmojiSpriteData")
public:
    EmojiSpriteData() = default;
    EmojiSpriteData(const EmojiSpriteData& o) : engine::DataAsset(o), emojiDetails(o.emojiDetails) {}
    void Describe(engine::FieldVisitor& v) override;
    void OnValidate() override;

    /// The sprite of the first entry of that type; empty when none has it.
    const std::string& GetSprite(EmojiType type);

    std::vector<EmojiDetail> emojiDetails;

private:
    static constexpr size_t kTypeCount = 6;
    void Reindex();

    // The first entry of each type, rebuilt when the list changes size.
    std::array<int, kTypeCount> firstOfType{};
    size_t indexedCount = 0;
    bool indexed = false;
};

}  // namespace Pellora::Systems::Feedback
