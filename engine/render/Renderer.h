#pragma once
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/render/Material.h"

namespace engine {

// What every renderer shares: its materials. The list holds shared assets until material(i) is
// called, which swaps slot i for the renderer's own copy (made once; later calls return the same
// copy). A copied renderer (Instantiate) references the same materials as the original, the
// original's own copies included, and makes copies of its own on first call like any other.
class Renderer : public Component {
    ENGINE_OBJECT(Renderer, Component, "engine.Renderer")
public:
    Renderer() = default;
    void Describe(FieldVisitor& v) override;
    void OnValidate() override;

    /// The first material, shared or not; null when there is none.
    const std::shared_ptr<Material>& sharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);

    /// This renderer's own copy of material `index`, made on first use; null when the slot is empty.
    Material* material(int index = 0);

private:
    std::vector<std::shared_ptr<Material>> materials_;
    // Per slot, the copy this renderer made; a slot is its own when it still holds that copy.
    Fresh<std::vector<const Material*>> ownCopies_;
};

}  // namespace engine
