/*
 * Adds a label to the popup. Text, colour and spacing are held in fields and copied to the label
 * in OnPreAppear, so changes made later do not show until the next appearance.
 */
#include "game/ui/feedback/TextFeedback.h"

#include "engine/core/Log.h"
#include "engine/ui/UITweens.h"

ENGINE_REGISTER(Pellora::Systems::Feedback::TextFeedback)

namespace Pellora::Systems::Feedback {

void TextFeedback::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("textMesh", textMesh);
}

TextFeedback* TextFeedback::SetText(std::string value) {
    text = std::move(value);
    return this;
}

void TextFeedback::SetDefaults() {
    BaseFeedback::SetDefaults();
    text = DEFAULT_TEXT;
    characterSpacing = 0;
    color = engine::Color::Black();
    if (textMesh) textMesh->characterSpacing = 0;
}

void TextFeedback::OnPreAppear() {
    // Must run first: it kills all tweens with this tag, which would include the spacing tween
    // started below.
    BaseFeedback::OnPreAppear();
    if (!textMesh) {
        engine::Log::Errorf("TextFeedback '{}': textMesh is not set; the text \"{}\" is not shown", gameObject()->name(),
                            text);
        return;
    }
    textMesh->text = text;
    textMesh->color = color;
    textMesh->characterSpacing = 0;
    if (characterSpacing != 0) engine::ui::TweenCharacterSpacing(textMesh.get(), characterSpacing, Duration()).SetId(Tag());
}

void TextFeedback::OnAppearingComplete() {
    BaseFeedback::OnAppearingComplete();
    // A feedback placed by hand is only deactivated, without SetDefaults, so its label's spacing
    // is reset here.
    if (textMesh) textMesh->characterSpacing = 0;
}

}  // namespace Pellora::Systems::Feedback
