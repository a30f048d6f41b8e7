#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Bounds.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

/// Draws a mesh with its materials: material i draws submesh i (the last submesh when there are
/// more materials than submeshes). Drawn while enabled and active.
class MeshRenderer : public Renderer {
    ENGINE_OBJECT(MeshRenderer, Renderer, "engine.MeshRenderer")
public:
    MeshRenderer() = default;
    MeshRenderer(const MeshRenderer& o) : Renderer(o), mesh_(o.mesh_), meshName_(o.meshName_) {}
    /// "mesh" names a built-in shape; generated meshes are set from code.
    void Describe(FieldVisitor& v) override;
    void OnValidate() override;
    void OnEnable() override;
    void OnDisable() override;

    const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<const Mesh> mesh);
    /// The mesh's bounds in world space (a box around the transformed box).
    Bounds bounds() const;

private:
    friend class RenderModule;
    std::shared_ptr<const Mesh> mesh_;
    std::string meshName_;
    int registryIndex_ = -1;
    // Per material, where the render module placed it: kept from frame to frame, so that a
    // renderer that neither moved nor changed costs the frame a comparison. Held in place for a
    // few materials, so a new renderer's first frame allocates nothing. Runtime state: a copy
    // starts without any.
    struct DrawSlot {
        int batch = -1;  ///< the batch it draws in; -1: none
        int index = 0;   ///< its instance in that batch
        const Material* material = nullptr;  ///< as placed
        bool transparent = false;
    };
    static constexpr size_t kInlineDrawSlots = 4;
    DrawSlot inlineSlots_[kInlineDrawSlots];
    std::vector<DrawSlot> moreSlots_;
    size_t slotCount_ = 0;
    DrawSlot* drawSlots() { return slotCount_ <= kInlineDrawSlots ? inlineSlots_ : moreSlots_.data(); }
};

}  // namespace engine
