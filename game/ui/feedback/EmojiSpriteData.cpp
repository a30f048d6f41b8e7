/*
 * Looks up emoji names and sprites by type. Sprites go through an index of each type's first list
 * entry, rebuilt on validation or when GetSprite sees that the list's size has changed.
 */
#include "game/ui/feedback/EmojiSpriteData.h"

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

ENGINE_REGISTER(Pellora::Systems::Feedback::EmojiSpriteData)

namespace Pellora::Systems::Feedback {

const char* EmojiTypeName(EmojiType type) {
    for (const auto& [value, name] : engine::EnumTraits<EmojiType>::Entries())
        if (value == static_cast<long long>(type)) return name;
    return "EmojiType(?)";
}

void EmojiSpriteData::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("emojiDetails", emojiDetails);
}

void EmojiSpriteData::OnValidate() {
    Super::OnValidate();
    Reindex();
}

void EmojiSpriteData::Reindex() {
    firstOfType.fill(-1);
    // Walks backwards so that the lowest index is written last and wins: with HeartEyes at 0 and
    // 3, entry 0 stays.
    for (size_t i = emojiDetails.size(); i-- > 0;) {
        // A negative type turns into a huge unsigned number, so one comparison rejects both ends.
        auto type = static_cast<size_t>(emojiDetails[i].type);
        if (type < kTypeCount) firstOfType[type] = static_cast<int>(i);
    }
    indexedCount = emojiDetails.size();
    indexed = true;
}

const std::shared_ptr<engine::Sprite>& EmojiSpriteData::GetSprite(EmojiType type) {
    // Static because the function returns a reference, which must outlive the call.
    static const std::shared_ptr<engine::Sprite> kNone;
    if (!indexed || indexedCount != emojiDetails.size()) Reindex();
    auto t = static_cast<size_t>(type);
    if (t >= kTypeCount || firstOfType[t] < 0) return kNone;
    return emojiDetails[static_cast<size_t>(firstOfType[t])].emojiSprite;
}

}  // namespace Pellora::Systems::Feedback
