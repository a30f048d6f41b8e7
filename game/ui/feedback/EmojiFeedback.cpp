/*
 * Picks the sprite for the chosen emoji each time the feedback is about to appear. SetEmojiType
 * only stores the type, so it must be called before OnPreAppear to have an effect on that showing.
 */
#include "game/ui/feedback/EmojiFeedback.h"

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

ENGINE_REGISTER(Pellora::Systems::Feedback::EmojiFeedback)

namespace Pellora::Systems::Feedback {

void EmojiFeedback::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("image", image);
    v("emojiSpriteData", emojiSpriteData);
    v("emojiType", emojiType);
}

EmojiFeedback* EmojiFeedback::SetEmojiType(EmojiType type) {
    emojiType = type;
    return this;
}

void EmojiFeedback::OnPreAppear() {
    BaseFeedback::OnPreAppear();
    engine::Log::Info(EmojiTypeName(emojiType));
    if (!image) {
        engine::Log::Errorf("EmojiFeedback '{}': image is not set; no emoji is shown", gameObject()->name());
        return;
    }
    if (!emojiSpriteData) {
        engine::Log::Warningf("EmojiFeedback '{}': emojiSpriteData is not set; no emoji is shown", gameObject()->name());
        // A pooled instance may still hold the sprite of its last use, so it is cleared.
        image->sprite = nullptr;
        return;
    }
    // A type with no entry yields null, which clears the image as well.
    image->sprite = emojiSpriteData->GetSprite(emojiType);
}

}  // namespace Pellora::Systems::Feedback
