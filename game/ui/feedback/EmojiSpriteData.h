#pragma once
#include <array>
#include <memory>
#include <vector>

#include "engine/content/DataAsset.h"
#include "engine/core/Fields.h"
#include "engine/core/Fresh.h"
#include "engine/render/Sprite.h"
#include "game/ui/feedback/EmojiType.h"

namespace Pellora::Systems::Feedback {

/// One emoji's sprite.
struct EmojiDetail {
    std::shared_ptr<engine::Sprite> emojiSprite;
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
    void Describe(engine::FieldVisitor& v) override;
    void OnValidate() override;

    /// The sprite of the first entry of that type; null when none has it.
    const std::shared_ptr<engine::Sprite>& GetSprite(EmojiType type);

    std::vector<EmojiDetail> emojiDetails;

private:
    static constexpr size_t kTypeCount = 6;
    void Reindex();

    // The first entry of each type, rebuilt when the list changes size.
    engine::Fresh<std::array<int, kTypeCount>> firstOfType;
    engine::Fresh<size_t> indexedCount;
    engine::Fresh<bool> indexed;
};

}  // namespace Pellora::Systems::Feedback
