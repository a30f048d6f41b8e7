/*
 * Registers the label component and lists its text settings after the fields of its base.
 */
#include "engine/ui/Text.h"

namespace engine {

ENGINE_REGISTER(Text)

void Text::Describe(FieldVisitor& v) {
    Super::Describe(v);
    v("text", text);
    v("fontSize", fontSize);
    v("alignment", alignment);
    v("characterSpacing", characterSpacing);
    v("wordWrap", wordWrap);
}

}  // namespace engine
