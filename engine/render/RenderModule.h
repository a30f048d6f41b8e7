#pragma once
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderFrame.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;

// The render model of a world: registries of what is enabled (cameras, lights, mesh renderers,
// particle systems), and in the render stage one RenderFrame gathered from them and handed to
// the backend. Components register in OnEnable and leave in OnDisable, so the frame never walks
// the object tree.
//
// Renderers go into instanced batches keyed by (mesh, submesh, layer, transparent); each instance
// carries its own material. Each renderer
// remembers the batch it went to, so a steady frame does no hashing and no allocation: it copies
// one matrix per renderer. A batch left empty for a frame is recycled.
//
// Culling happens here, for every backend: a renderer whose bounding sphere no camera's view
// volume touches is left out, one that covers less than a pixel on every camera is left out too,
// and a built-in round shape that covers only a few pixels or a middling patch draws with a mesh
// of fewer triangles. A
// software rasteriser pays for every vertex, and far objects are most of a long track's vertices.
class RenderModule : public WorldModule {
public:
    static constexpr ModuleOrder kModuleOrder = ModuleOrder::Render;
    explicit RenderModule(World& world);
    ~RenderModule() override;

    static RenderModule& Of(World& world) { return world.Module<RenderModule>(); }
    static RenderModule& Current() { return Of(World::Current()); }

    /// Below this on-screen radius (pixels) a renderer is not drawn.
    static constexpr float kHiddenBelowPixels = 0.75f;
    /// Below these on-screen radii (pixels) a built-in round shape draws with fewer triangles: a
    /// 16-sided outline still reads as round at a hundred pixels across.
    static constexpr float kLowDetailBelowPixels = 16.0f;
    static constexpr float kMediumDetailBelowPixels = 56.0f;

    void Render(World& world) override;
    void ReserveLive(World& world, const GameObject& prototype, size_t copies) override;

    /// The last frame rendered; all zero before the first.
    const FrameSummary& summary() const { return frame_.summary; }
    const RenderFrame& frame() const { return frame_; }

    /// The null backend until a desktop one is set.
    void SetBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend& backend() { return *backend_; }
    void AddContributor(RenderContributor* contributor);
    void RemoveContributor(RenderContributor* contributor);

    /// Enabled cameras in the order they were enabled.
    const std::vector<engine::Camera*>& cameras() const { return cameras_; }
    engine::Camera* mainCamera() const;
    size_t meshRendererCount() const { return meshRenderers_.size(); }

    void Register(engine::Camera& camera);
    void Unregister(engine::Camera& camera);
    void Register(Light& light);
    void Unregister(Light& light);
    void Register(MeshRenderer& renderer);
    void Unregister(MeshRenderer& renderer);
    void Register(ParticleSystem& system);
    void Unregister(ParticleSystem& system);

private:
    struct BatchKey {
        const Mesh* mesh;
        int subMesh;
        int layer;
        bool transparent;
        bool operator==(const BatchKey&) const = default;
    };
    struct BatchKeyHash {
        size_t operator()(const BatchKey& k) const;
    };

    static BatchKey KeyOf(const DrawBatch& batch);
    void GatherCameras();
    void GatherLights();
    void GatherRenderers();
    enum class Detail { Hidden, Low, Medium, Full };
    /// How much of a renderer's mesh the cameras that see `layer` need.
    Detail DetailFor(const Mesh& mesh, const Matrix4& world, int layer) const;
    void GatherParticles();
    int BatchFor(const BatchKey& key);
    int CamerasSeeing(int layer) const;

    World& world_;
    std::unique_ptr<RenderBackend> backend_;
    std::vector<RenderContributor*> contributors_;
    std::vector<engine::Camera*> cameras_;
    std::vector<engine::Camera*> drawOrder_;
    std::vector<Light*> lights_;
    std::vector<MeshRenderer*> meshRenderers_;
    static constexpr size_t kReservedParticleSystems = 128;
    std::vector<ParticleSystem*> particleSystems_;

    std::vector<std::unique_ptr<DrawBatch>> batches_;
    std::unordered_map<BatchKey, int, BatchKeyHash> batchIndex_;
    std::vector<int> freeBatches_;
    uint32_t visibleLayers_ = 0;
    // One per entry of frame_.cameras: its view volume's planes (unit normals, world units) and
    // the pixels per world unit at depth 1.
    struct CullView {
        Vector4 planes[6];
        Vector4 depthRow;  ///< dotted with (p, 1): the depth the projection divides by
        float pixelsPerUnit = 0;
    };
    std::vector<CullView> cullViews_;
    RenderFrame frame_;
};

}  // namespace engine
