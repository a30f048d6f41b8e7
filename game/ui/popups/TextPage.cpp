/*
 * Exposes a page's authored fields and joins its paragraphs into one text.
 */
#include "game/ui/popups/TextPage.h"

ENGINE_REGISTER(Pellora::Systems::PopUps::TextPage)

namespace Pellora::Systems::PopUps {

void TextPage::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("title", title);
    v("paragraphs", paragraphs);
}

std::string TextPage::Body() const {
    std::string body;
    for (const auto& paragraph : paragraphs) {
        // Separators go only between paragraphs: "A" and "B" give "A", a blank line, then "B".
        if (!body.empty()) body += "\n\n";
        body += paragraph;
    }
    return body;
}

}  // namespace Pellora::Systems::PopUps
