/*
 * Stores a surface's colours and render mode, and reaches colours by name. Lookups try the two
 * built-in names first and then search the named list, so a list entry that bears a built-in name
 * is never reached through them. Only render mode changes and validation advance the shared
 * draw-change counter; colour edits do not.
 */
#include "engine/render/Material.h"

namespace engine {

ENGINE_REGISTER(Material)

void Material::Describe(FieldVisitor& v) {
    Super::Describe(v);
    v("color", color);
    v("emissionColor", emissionColor);
    v("renderMode", renderMode_);
    v("lit", lit);
    v("colors", colors);
}

// Read fields may have set the mode.
void Material::OnValidate() {
    Super::OnValidate();
    NoteDrawChange();
}

void Material::SetRenderMode(MaterialRenderMode mode) {
    // Setting the same mode again must not advance the counter, which would make the render module
    // look at its materials for nothing.
    if (mode == renderMode_) return;
    renderMode_ = mode;
    NoteDrawChange();
}

const NamedColor* Material::Find(std::string_view name) const {
    for (const NamedColor& c : colors)
        if (c.name == name) return &c;
    return nullptr;
}

void Material::SetColor(std::string_view name, const Color& value) {
    if (name == kColor) {
        color = value;
    } else if (name == kEmissionColor) {
        emissionColor = value;
    } else if (auto* c = const_cast<NamedColor*>(Find(name))) {
        c->value = value;
    } else {
        // May reallocate the list, so pointers obtained from Find do not outlive this call.
        colors.push_back({std::string(name), value});
    }
}

Color Material::GetColor(std::string_view name) const {
    if (name == kColor) return color;
    if (name == kEmissionColor) return emissionColor;
    if (const NamedColor* c = Find(name)) return c->value;
    return Color::Clear();
}

bool Material::HasColor(std::string_view name) const {
    return name == kColor || name == kEmissionColor || Find(name) != nullptr;
}

}  // namespace engine
