#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/content/DataAsset.h"

namespace engine {

enum class MaterialRenderMode { Opaque, Transparent };

/// A colour property with a name other than the two built-in ones.
struct NamedColor {
    std::string name;
    Color value;
    void Describe(FieldVisitor& v) {
        v("name", name);
        v("value", value);
    }
};

/// How a surface looks. A material is shared: every renderer that references it shows a change
/// at once. Renderer::material() makes a renderer its own copy instead.
class Material : public DataAsset {
    ENGINE_OBJECT(Material, DataAsset, "engine.Material")
public:
    static constexpr std::string_view kColor = "_Color";
    static constexpr std::string_view kEmissionColor = "_EmissionColor";

    Material() = default;
    Material(const Material&) = default;
    void Describe(FieldVisitor& v) override;

    /// "_Color" is `color`, "_EmissionColor" is `emissionColor`; any other name is a named property,
    /// added on first set.
    void SetColor(std::string_view name, const Color& value);
    /// Transparent black for a name the material does not have.
    Color GetColor(std::string_view name) const;
    bool HasColor(std::string_view name) const;

    void OnValidate() override;

    MaterialRenderMode renderMode() const { return renderMode_; }
    void SetRenderMode(MaterialRenderMode mode);
    bool transparent() const { return renderMode_ == MaterialRenderMode::Transparent; }
    /// A new number after any material's render mode may have changed, or any renderer's mesh or
    /// material list: the render module looks at its renderers' materials again only then.
    static uint64_t drawChanges() { return drawChanges_; }
    static void NoteDrawChange() { ++drawChanges_; }

    Color color = Color::White();
    Color emissionColor = Color::Black();
    /// Unlit materials show their colour as it is, ignoring lights and fog.
    bool lit = true;
    std::vector<NamedColor> colors;

private:
    const NamedColor* Find(std::string_view name) const;

    MaterialRenderMode renderMode_ = MaterialRenderMode::Opaque;
    static inline uint64_t drawChanges_ = 0;
};

}  // namespace engine

ENGINE_ENUM(engine::MaterialRenderMode, {engine::MaterialRenderMode::Opaque, "Opaque"},
            {engine::MaterialRenderMode::Transparent, "Transparent"})
