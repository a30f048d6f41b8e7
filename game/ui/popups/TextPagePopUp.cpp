/*
 * Fills the title and body labels from the authored page once, when the popup is initialized.
 */
#include "game/ui/popups/TextPagePopUp.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

ENGINE_REGISTER(Pellora::Systems::PopUps::TextPagePopUp)

namespace Pellora::Systems::PopUps {

void TextPagePopUp::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("page", page);
    v("titleText", titleText);
    v("bodyText", bodyText);
}

void TextPagePopUp::Initialize() {
    BasePopUp::Initialize();
    // The base has already connected the background button, so a popup without a page can still be
    // closed; its labels keep their authored text.
    if (!page) {
        engine::Log::Errorf("TextPagePopUp '{}' has no page to show", gameObject()->name());
        return;
    }
    if (titleText) titleText->text = page->title;
    if (bodyText) bodyText->text = page->Body();
}

}  // namespace Pellora::Systems::PopUps
