/*
 * Defines the emoji kinds and the table that gives each its name.
 */
#pragma once
#include "engine/core/Fields.h"

namespace Pellora::Systems::Feedback {

// EmojiSpriteData uses these values as array indices below its kTypeCount of 6, so a value above 5
// needs that count raised.
enum class EmojiType : int { None = 0, Shy = 1, LipOutFace = 2, HeartEyes = 3, GlassFace = 4, SphereEyeLaugh = 5 };

/// The enumerator's name ("HeartEyes"); "EmojiType(n)" for a value outside the list.
const char* EmojiTypeName(EmojiType type);

}  // namespace Pellora::Systems::Feedback

// EmojiTypeName reads its names from these entries.
ENGINE_ENUM(Pellora::Systems::Feedback::EmojiType, {Pellora::Systems::Feedback::EmojiType::None, "None"},
            {Pellora::Systems::Feedback::EmojiType::Shy, "Shy"},
            {Pellora::Systems::Feedback::EmojiType::LipOutFace, "LipOutFace"},
            {Pellora::Systems::Feedback::EmojiType::HeartEyes, "HeartEyes"},
            {Pellora::Systems::Feedback::EmojiType::GlassFace, "GlassFace"},
            {Pellora::Systems::Feedback::EmojiType::SphereEyeLaugh, "SphereEyeLaugh"})
