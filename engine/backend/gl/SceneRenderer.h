#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/backend/gl/GlProgram.h"
#include "engine/core/Math.h"
#include "engine/render/RenderFrame.h"

namespace engine {

class Mesh;

namespace gl {

// The 3D part of a frame: for each camera, its clear, the opaque meshes, then the transparent
// meshes and the particle systems from far to near. Each instance carries its own colour, emission
// and lighting switch, so the opaque instances of one mesh are one draw whatever their materials;
// transparent instances are sorted one by one and the neighbours in that order that share a mesh
// (or are all particles) are one draw. Instances whose bounds lie wholly outside a camera's view
// are left out of its draws. All instances and particle quads of a frame go up in one
// buffer each and the draws point into them. Meshes are uploaded on first use and again when their
// version changes; a mesh nobody drew for a while is dropped from the GPU. A mesh's vertex colours,
// when it has them, multiply its instances' colours and shade smoothly across each triangle.
class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    bool valid() const { return meshProgram_.valid() && particleProgram_.valid(); }
    /// Returns the draw calls made.
    int Draw(const RenderFrame& frame, int pixelWidth, int pixelHeight);

private:
    struct GpuMesh {
        unsigned vao = 0, vertexBuffer = 0, indexBuffer = 0;
        uint64_t version = ~0ull;
        size_t vertexCount = 0, indexCount = 0;
        uint32_t lastFrame = 0;
        bool colored = false;  ///< carries a colour per vertex
    };
    /// What one instance of a mesh draws with.
    struct Instance {
        Matrix4 model;
        Color color;
        Vector4 emission;  ///< rgb emission; w is 1 when lights and fog apply
    };
    /// One draw call: instances of a mesh, or particle quads when `mesh` is null.
    struct Call {
        const Mesh* mesh;
        int subMesh;
        size_t first, count;
        float distance;
    };
    struct CameraCalls {
        size_t begin, transparentBegin, end;  ///< into calls_
    };
    struct Transparent {
        float distance;
        const engine::DrawBatch* batch;  ///< null for particles
        const ParticleDraw* particles;
        size_t instance;
    };

    GpuMesh* Upload(const Mesh& mesh, uint32_t frame);
    void Evict(uint32_t frame);
    void PlanCamera(const RenderFrame& frame, const CameraView& camera);
    void AddInstance(const engine::DrawBatch& batch, size_t i);
    void SetCamera(const RenderFrame& frame, const CameraView& camera);
    int DrawMesh(const Call& call, uint32_t frame);
    int DrawParticles(const Call& call, const CameraView& camera);

    Program meshProgram_, particleProgram_;
    struct {
        int view, projection, ambient, lightCount, lightDirection, lightColor, fog, fogColor, fogRange;
    } mesh_{};
    struct {
        int viewProjection, right, up;
    } particle_{};
    unsigned instanceBuffer_ = 0, particleBuffer_ = 0, quadBuffer_ = 0, particleVao_ = 0;
    size_t instanceCapacity_ = 0, particleCapacity_ = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::vector<Instance> instances_;
    std::vector<ParticleInstance> particles_;
    std::vector<Call> calls_;
    std::vector<CameraCalls> cameraCalls_;
    std::vector<const engine::DrawBatch*> opaque_;
    std::vector<Transparent> transparent_;
    std::vector<float> lightData_;
    std::vector<float> vertexStaging_;
    Matrix4 viewProjection_{1.0f};
};

}  // namespace gl
}  // namespace engine
