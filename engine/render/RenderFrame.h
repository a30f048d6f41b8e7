#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"

namespace engine {

class Camera;
class Material;
class Mesh;

/// One camera as the frame sees it. Matrices follow the OpenGL convention: the eye looks down -Z
/// (the engine's +Z forward is mirrored) and clip space is -1..1 in all three axes.
struct CameraView {
    const Camera* camera = nullptr;
    Matrix4 view{1.0f};
    Matrix4 projection{1.0f};
    Vector3 position{0, 0, 0};
    Vector3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};  ///< world axes, for camera-facing quads
    int pixelWidth = 0, pixelHeight = 0;
    bool clearColor = true;  ///< clear to `background` before drawing
    bool clearDepth = true;
    Color background;
    uint32_t cullingMask = ~0u;  ///< bit n: draws objects on layer n
    bool Sees(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }
};

struct LightView {
    Vector3 direction{0, 0, 1};  ///< the way the light travels, world space, unit length
    Color color = Color::White();
    float intensity = 1;
};

/// Renderers sharing a mesh, a submesh, a layer and whether they blend: one instanced draw per
/// camera. Colours differ per instance, so many small materials still draw together. Pointers are
/// valid for the frame only.
struct DrawBatch {
    const Mesh* mesh = nullptr;
    int subMesh = 0;
    int layer = 0;
    bool transparent = false;
    std::vector<Matrix4> instances;           ///< local-to-world matrix of each renderer
    std::vector<const Material*> materials;  ///< the material of each instance, never null
};

struct ParticleInstance {
    Vector3 position{0, 0, 0};  ///< world space
    float size = 1;            ///< edge of the camera-facing quad, world units
    Color color;
};

/// The live particles of one particle system, drawn as camera-facing quads in one instanced draw.
struct ParticleDraw {
    const Material* material = nullptr;
    const Mesh* quad = nullptr;
    int layer = 0;
    std::span<const ParticleInstance> particles;
};

/// What was drawn in a frame, counted the same whatever the backend.
struct FrameSummary {
    uint32_t frame = 0;
    int cameras = 0;
    int renderersDrawn = 0;   ///< mesh renderers seen by at least one camera
    int meshDrawCalls = 0;    ///< instanced batches, once per camera that sees them
    int particleSystemsDrawn = 0;
    int particlesDrawn = 0;
    int particleDrawCalls = 0;
    int uiElementsDrawn = 0;
    int uiDrawCalls = 0;
    int drawCalls() const { return meshDrawCalls + particleDrawCalls + uiDrawCalls; }
};

/// Everything a backend reads to draw one frame. Built in the render stage; valid until the next.
struct RenderFrame {
    uint32_t frameCount = 0;
    std::vector<CameraView> cameras;  ///< enabled cameras, lowest depth (drawn first) first
    std::vector<LightView> lights;
    SceneSettings scene;              ///< the active scene's clear colour, ambient light and fog
    std::vector<const DrawBatch*> batches;
    std::vector<ParticleDraw> particles;
    FrameSummary summary;

    /// For the UI, which draws through its own model: counts what it drew this frame.
    void AddUIElements(int elements, int drawCalls) {
        summary.uiElementsDrawn += elements;
        summary.uiDrawCalls += drawCalls;
    }
};

}  // namespace engine
