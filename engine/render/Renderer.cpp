/*
 * Swaps a shared material for a private copy the first time material() asks for that slot.
 * ownCopies_ marks such slots by raw, non-owning pointer, so the setters reset it when they
 * replace what materials_ holds.
 */
#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void Renderer::Describe(FieldVisitor& v) {
    Super::Describe(v);
    v("materials", materials_);
}

const std::shared_ptr<Material>& Renderer::sharedMaterial() const {
    // Static, so the returned reference outlives the call when the list is empty.
    static const std::shared_ptr<Material> none;
    return materials_.empty() ? none : materials_[0];
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) materials_.resize(1);
    materials_[0] = std::move(material);
    // Otherwise a new material allocated at the freed copy's address would pass for this
    // renderer's own and be handed out uncopied.
    if (!ownCopies_.empty()) ownCopies_[0] = nullptr;
    Material::NoteDrawChange();
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    ownCopies_.clear();
    Material::NoteDrawChange();
}

void Renderer::OnValidate() {
    Super::OnValidate();
    Material::NoteDrawChange();
}

Material* Renderer::material(int index) {
    if (index < 0 || static_cast<size_t>(index) >= materials_.size()) {
        Log::Errorf("Renderer on '{}' has no material {} (it has {})", gameObject() ? gameObject()->name() : "",
                    index, materials_.size());
        return nullptr;
    }
    auto slot = static_cast<size_t>(index);
    if (!materials_[slot]) return nullptr;
    if (ownCopies_.size() < materials_.size()) ownCopies_.resize(materials_.size(), nullptr);
    // With nothing copied yet, material(1) finds null here and copies; the next call finds its own
    // pointer and skips this.
    if (ownCopies_[slot] != materials_[slot].get()) {
        auto copy = std::make_shared<Material>(*materials_[slot]);
        copy->SetName(materials_[slot]->name() + " (Instance)");
        materials_[slot] = std::move(copy);
        ownCopies_[slot] = materials_[slot].get();
        Material::NoteDrawChange();
    }
    return materials_[slot].get();
}

}  // namespace engine
