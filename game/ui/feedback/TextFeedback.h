#pragma once
#include <string>

#include "engine/ui/Text.h"
#include "game/ui/feedback/BaseFeedback.h"

namespace Pellora::Systems::Feedback {

// A feedback showing a short text. Text and colour go back to "Feedback" in black every time the
// instance comes from or returns to the pool, so they are set after each creation. The label's
// character spacing opens from 0 to CharacterSpacing over Duration while it shows.
class TextFeedback : public BaseFeedback {
    ENGINE_OBJECT(TextFeedback, BaseFeedback, "Pellora.Systems.Feedback.TextFeedback")
public:
    static constexpr const char* DEFAULT_TEXT = "Feedback";

    TextFeedback() = default;
    void Describe(engine::FieldVisitor& v) override;

    const std::string& Text() const { return text; }
    void SetTextValue(std::string value) { text = std::move(value); }
    float CharacterSpacing() const { return characterSpacing; }
    void SetCharacterSpacing(float value) { characterSpacing = value; }
    engine::Color Color() const { return color; }
    void SetColor(const engine::Color& value) { color = value; }
    /// Sets Text; returns this feedback for chaining.
    TextFeedback* SetText(std::string value);

    /// Authored.
    engine::Ref<engine::Text> textMesh;

protected:
    void SetDefaults() override;
    void OnPreAppear() override;
    void OnAppearingComplete() override;

private:
    std::string text = DEFAULT_TEXT;
    float characterSpacing = 0;
    engine::Color color = engine::Color::Black();
};

}  // namespace Pellora::Systems::Feedback
