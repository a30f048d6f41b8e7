#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Fresh.h"
#include "engine/render/Bounds.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShapeMesh.h"

namespace engine {

/// Draws a mesh with its materials: material i draws submesh i (the last submesh when there are
/// more materials than submeshes). Drawn while enabled and active.
class MeshRenderer : public Renderer {
    ENGINE_OBJECT(MeshRenderer, Renderer, "engine.MeshRenderer")
public:
    MeshRenderer() = default;
    /// "mesh" names a built-in shape, or "shapes" is a ShapeMesh asset (built-in shapes joined);
    /// generated meshes are set from code.
    void Describe(FieldVisitor& v) override;
    void OnValidate() override;
    void OnEnable() override;
    void OnDisable() override;

    const std::shared_ptr<const Mesh>& mesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<const Mesh> mesh);
    /// The joined shapes the mesh was made from; null for a built-in or generated mesh.
    const std::shared_ptr<ShapeMesh>& shapes() const { return shapes_; }
    /// The mesh's bounds in world space (a box around the transformed box).
    Bounds bounds() const;

private:
    friend class RenderModule;
    std::shared_ptr<const Mesh> mesh_;
    std::string meshName_;
    std::shared_ptr<ShapeMesh> shapes_;
    Fresh<int, -1> registryIndex_;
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
    Fresh<std::array<DrawSlot, kInlineDrawSlots>> inlineSlots_;
    Fresh<std::vector<DrawSlot>> moreSlots_;
    Fresh<size_t> slotCount_;
    DrawSlot* drawSlots() { return slotCount_ <= kInlineDrawSlots ? inlineSlots_.data() : moreSlots_.data(); }
};

}  // namespace engine
