/*
 * Declares the emoji variant of the popup, which adds an image, a sprite list and the type that
 * selects from it.
 */
#pragma once
#include <memory>

#include "engine/ui/Image.h"
#include "game/ui/feedback/BaseFeedback.h"
#include "game/ui/feedback/EmojiSpriteData.h"
#include "game/ui/feedback/EmojiType.h"

namespace Pellora::Systems::Feedback {

/// A feedback showing one emoji from the authored sprite list.
class EmojiFeedback : public BaseFeedback {
    ENGINE_OBJECT(EmojiFeedback, BaseFeedback, "Pellora.Systems.Feedback.EmojiFeedback")
public:
    EmojiFeedback() = default;
    void Describe(engine::FieldVisitor& v) override;

    // Returns this feedback for chaining.
    EmojiFeedback* SetEmojiType(EmojiType type);
    EmojiType CurrentEmojiType() const { return emojiType; }

    /// Authored.
    engine::Ref<engine::Image> image;
    std::shared_ptr<EmojiSpriteData> emojiSpriteData;
    // SetDefaults does not reset this, so a pooled instance keeps its last type until another is
    // set.
    EmojiType emojiType = EmojiType::None;

protected:
    void OnPreAppear() override;
};

}  // namespace Pellora::Systems::Feedback
