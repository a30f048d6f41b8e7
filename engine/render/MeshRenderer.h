#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Fresh.h"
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
    Fresh<int, -1> registryIndex_;
    // Per material, the batch it went to last frame; held in place for a few materials, so a new
    // renderer's first frame allocates nothing.
    static constexpr size_t kInlineBatchSlots = 4;
    Fresh<std::array<int, kInlineBatchSlots>> inlineBatchSlots_;
    Fresh<size_t> inlineBatchSlotCount_;
    Fresh<std::vector<int>> batchSlots_;
};

}  // namespace engine
