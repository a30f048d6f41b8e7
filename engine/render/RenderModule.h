#pragma once
#include <cstddef>
#include <memory>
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
// carries its own material. The batches are kept from frame to frame: a renderer that moved
// rewrites its matrix in place, and only a batch that gains or loses a renderer is filled again,
// in renderer order, so the frame is the one a gather from scratch would make. A batch left
// empty for a frame is recycled.
//
// Culling happens here, for every backend: a renderer whose bounding sphere no camera's view
// volume touches is left out, one that covers less than a pixel on every camera is left out too,
// and a built-in round shape that covers only a few pixels or a middling patch draws with a mesh
// of fewer triangles. A
// software rasteriser pays for every vertex, and far objects are most of a long track's vertices.
// Each renderer's choice is kept with the margin by which it held: how far its sphere may move in
// any camera's own space before a plane or a detail boundary is crossed. The cameras' motion since
// then (travel, plus turn times distance) and the renderer's own are bounded cheaply each frame,
// and only a renderer whose bound reaches its margin is culled again; a zoom is bounded the same
// way. A change of the cameras' set, order or masks culls everything again.
//
// A frame looks only at renderers that may have changed: those whose transform went stale (the
// module watches their transforms), those whose kept cull the cameras' motion may have used up
// (one compact array of limits on the odometers, checked in one loop), and new ones. A change of
// any layer, material mode, mesh, or renderer's mesh or material list is rare: it is told through
// a counter, and the next frame looks at every renderer once.
// Known limit: the counters are shared by every world, and a mesh rebuilt every frame (a trail)
// would have every frame look at every renderer, as before.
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
    /// Off for a world that nobody looks at (one the content validator plays levels in): its
    /// frames leave the meshes out, which are most of such a frame's cost.
    void SetGathersMeshes(bool on) { gathersMeshes_ = on; }
    void AddContributor(RenderContributor* contributor);
    void RemoveContributor(RenderContributor* contributor);

    /// Enabled cameras in the order they were enabled.
    const std::vector<engine::Camera*>& cameras() const { return cameras_; }
    engine::Camera* mainCamera() const;
    size_t meshRendererCount() const { return meshRenderers_.size(); }
    /// Renderers culled afresh in the last frame (the rest kept their choice).
    size_t renderersCulled() const { return culled_; }
    /// Renderers looked at in the last frame (the rest neither moved nor changed, and kept their cull).
    size_t renderersLookedAt() const { return lookedAt_; }
    /// Forgets what the earlier frames gathered: the next frame culls and fills every batch anew.
    void ForgetGathered();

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
    static bool Before(const BatchKey& a, const BatchKey& b);
    enum class Detail : uint8_t { Hidden, Low, Medium, Full };

    // What the module keeps of one registered mesh renderer (same index as meshRenderers_).
    struct Gathered {
        MeshRenderer* renderer = nullptr;
        const Transform* transform = nullptr;  ///< as of the last look
        uint64_t poseStamp = 0;                 ///< the transform's, as of the last look
        // What the placement in batches was made from.
        const Mesh* mesh = nullptr;
        uint64_t meshVersion = 0;
        int layer = 0;
        bool placed = false;  ///< the placement below is current
        bool drawn = false;   ///< at least one material is in a batch
        Detail detail = Detail::Hidden;
        // The bounding sphere now; and where it was at the anchor (the cull, or the last exact
        // check), with how far from the cull it had moved by then.
        Vector3 centre{0, 0, 0};
        float radius = 0;
        Vector3 anchoredCentre{0, 0, 0};
        float anchoredOffset = 0;
        // The cull holds while the sphere (centre and radius) moves less than planeMargin against
        // every plane, its depth less than eyeMargin against its radius, and its size on screen
        // by a factor less than e^ratioMargin, on every camera that sees its layer.
        float planeMargin = -1;
        float eyeMargin = -1;
        float ratioMargin = -1;
        float depthSlope = 0;    ///< the largest depth change per unit of motion among the cameras
        float nearestDepth = 0;  ///< the least depth among the cameras that have it in view
        float culledScale = 0;   ///< the least pixels per unit among them
        float stillMargin = -1;  ///< all of the above for the centre alone, radius and scale unchanged
        float culledRadius = 0;
        float reach = 0;  ///< the farthest camera's distance at the anchor
        uint32_t cullEpoch = 0;
        uint32_t projectionEpoch = 0;
        double travelAtAnchor = 0, turnAtAnchor = 0, scaleAtCull = 0;
        // When one camera sees its layer: that camera, and the sphere's centre in its space at the
        // cull, for an exact check once the bound runs out; -1 otherwise.
        int viewCamera = -1;
        Vector3 culledInView{0, 0, 0};
        int watch = -1;        ///< the number its transform is watched under
        int nextOnWatch = -1;  ///< the next renderer on the same transform
    };
    // For a renderer that stands still: it must be looked at once the cameras' odometers give
    // (travel - travelAt) + (turn - turnAt) * (reach + travel - travelAt) >= limit.
    struct Hold {
        double travelAt = 0, turnAt = 0;
        double reach = 0;
        double limit = -1;
    };
    // One per entry of frame_.cameras: its view volume's planes (unit normals, world units) and
    // the pixels per world unit at depth 1; and what the kept culls depend on.
    struct CullView {
        Vector4 planes[6];
        Vector4 depthRow;  ///< dotted with (p, 1): the depth the projection divides by
        float pixelsPerUnit = 0;
        float depthSlope = 0;  ///< how fast the depth changes with distance, per world unit
        const engine::Camera* camera = nullptr;
        Matrix4 projection{1.0f};
        int pixelHeight = 0;
        uint32_t cullingMask = 0;
        Vector3 position{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};
    };

    static BatchKey KeyOf(const DrawBatch& batch);
    void GatherCameras();
    void GatherLights();
    void GatherRenderers();
    /// Adds the cameras' motion since the last frame to the odometers; a change the odometers
    /// cannot bound starts a new cull epoch.
    void TrackCameras();
    /// Brings renderer `i`'s cull and placement up to date.
    /// `inputs`: the mesh, materials or layer may have changed since the last look.
    void Refresh(size_t i, bool inputs);
    /// The largest bound on a kept cull's motion below which Holds() holds for sure, with the
    /// radius `grown` and the pixels per unit `rescaled` fixed.
    static double HoldsBelow(const Gathered& g, float grown, double rescaled);
    /// When renderer `i`, standing still, must be looked at again: holds_[i] from its state.
    void Schedule(size_t i);
    void Watch(size_t i);
    void Unwatch(size_t i);
    /// The link on `watch`'s chain that leads to renderer `i` (which is on it).
    int* WatchLinkTo(size_t watch, size_t i);
    void Mark(size_t i) { visit_[i >> 6] |= uint64_t{1} << (i & 63); }
    /// How much of a renderer's mesh the cameras that see `layer` need, with the margin by which
    /// that holds.
    Detail Cull(const Mesh& mesh, Gathered& g) const;
    /// The cull still holds with the centre moved `moved` in camera space, the radius by
    /// `grown`, and the pixels per unit by `rescaled`.
    static bool Holds(const Gathered& g, double moved, float grown, double rescaled);
    void Place(Gathered& g, Detail detail);
    void Unplace(Gathered& g);
    void MarkDirty(int batch);
    void RefillDirtyBatches();
    void GatherParticles();
    int BatchFor(const BatchKey& key);
    /// A batch can hold batchRoom_ instances without growing in a frame.
    void ReserveInstances(DrawBatch& batch) const;
    /// Makes batchRoom_ enough for `renderers`.
    void ReserveBatches(size_t renderers);
    /// Room for `renderers` in the gather's per-renderer lists, so that registering one allocates
    /// nothing.
    void ReserveRenderers(size_t renderers);
    int CamerasSeeing(int layer) const;

    World& world_;
    std::unique_ptr<RenderBackend> backend_;
    bool gathersMeshes_ = true;
    bool gatheredMeshes_ = false;  ///< the batches hold what the last frame gathered
    std::vector<RenderContributor*> contributors_;
    std::vector<engine::Camera*> cameras_;
    std::vector<engine::Camera*> drawOrder_;
    std::vector<Light*> lights_;
    std::vector<MeshRenderer*> meshRenderers_;
    std::vector<Gathered> gathered_;
    std::vector<Hold> holds_;       ///< same index as gathered_
    std::vector<uint64_t> visit_;   ///< a bit per renderer: to be looked at this frame
    PoseWatch poseWatch_;
    std::vector<int> watchFirst_;   ///< per watch number: its first renderer; -1: free
    std::vector<int> freeWatches_;
    // What the kept state was made with: a new cull epoch or counter looks at every renderer, a
    // new rescale works the on-screen limits out again.
    uint32_t heldCullEpoch_ = 0;
    double heldRescale_ = 0;
    uint64_t heldLayerChanges_ = 0, heldDrawChanges_ = 0, heldMeshChanges_ = 0;
    static constexpr size_t kReservedParticleSystems = 128;
    std::vector<ParticleSystem*> particleSystems_;

    std::vector<std::unique_ptr<DrawBatch>> batches_;
    std::vector<char> batchDirty_;  ///< per batch: to be filled again this frame
    bool anyBatchDirty_ = false;
    size_t batchRoom_ = 0;
    // Room for copies made ahead: what one load asks for adds up (reset each render stage), on top
    // of the most there have been registered, so that level after level does not grow the lists.
    size_t aheadRenderers_ = 0, mostRenderers_ = 0, aheadParticles_ = 0, mostParticles_ = 0;
    // The batch of each key in use, sorted by key: kept with room for every batch slot, so that a
    // batch re-keyed while a level runs (a shape at a level of detail no batch holds) allocates
    // nothing, where a hash map's node would.
    std::vector<std::pair<BatchKey, int>> batchIndex_;
    std::vector<std::pair<BatchKey, int>>::iterator IndexAt(const BatchKey& key);
    std::vector<int> freeBatches_;
    int renderersDrawn_ = 0;
    size_t culled_ = 0;
    size_t lookedAt_ = 0;
    uint32_t visibleLayers_ = 0;
    std::vector<CullView> cullViews_;
    std::vector<CullView> lastCullViews_;
    std::vector<uint64_t> cameraStamps_;  ///< per entry of cullViews_: the pose it was made from
    uint32_t cullEpoch_ = 1;
    uint32_t projectionEpoch_ = 1;  ///< a new number whenever a camera's projection changes
    // Upper bounds, since the world began, on how far the cameras' view volumes travelled and
    // turned (twice the chord of their rotations, plus the turn of a changed projection's
    // planes), and on how much their pixels per unit changed.
    double travel_ = 0, turn_ = 0, rescale_ = 0;
    RenderFrame frame_;
};

}  // namespace engine
