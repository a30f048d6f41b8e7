#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/backend/desktop/GlProgram.h"
#include "engine/core/Math.h"

namespace engine {

struct CameraView;
struct DrawBatch;
struct ParticleDraw;
struct RenderFrame;
class Material;
class Mesh;

namespace gl {

// The 3D part of a frame: for each camera, its clear, the opaque batches, then the transparent
// batches and the particle systems from far to near. A batch is one instanced draw; the instance
// matrices and particle quads of the whole frame go up in one buffer each, and the draws point
// into it. Meshes are uploaded on first use and again when their version changes; a mesh nobody
// drew for a while is dropped from the GPU.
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
    };
    struct Transparent {
        float distance;
        const DrawBatch* batch;
        const ParticleDraw* particles;
        size_t firstInstance;  ///< matrices or particles, in the frame's staging buffer
    };
    struct Opaque {
        float distance;
        size_t batch;
    };

    GpuMesh* Upload(const Mesh& mesh, uint32_t frame);
    void Evict(uint32_t frame);
    void SetCamera(const RenderFrame& frame, const CameraView& camera);
    int DrawBatch(const DrawBatch& batch, size_t firstInstance, uint32_t frame);
    int DrawParticles(const ParticleDraw& draw, size_t firstParticle, const CameraView& camera);
    void SetMaterial(const Material* material);

    Program meshProgram_, particleProgram_;
    struct {
        int view, projection, color, emission, lit, ambient, lightCount, lightDirection, lightColor, fog, fogColor,
            fogRange;
    } mesh_{};
    struct {
        int viewProjection, right, up, tint;
    } particle_{};
    unsigned instanceBuffer_ = 0, particleBuffer_ = 0, quadBuffer_ = 0, particleVao_ = 0;
    size_t instanceCapacity_ = 0, particleCapacity_ = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    std::vector<Matrix4> instances_;
    std::vector<size_t> batchStarts_;
    std::vector<float> particles_;
    std::vector<size_t> particleStarts_;
    std::vector<Transparent> transparent_;
    std::vector<Opaque> opaque_;
    std::vector<float> lightData_;
    std::vector<float> vertexStaging_;
    Matrix4 viewProjection_{1.0f};
};

}  // namespace gl
}  // namespace engine
