#pragma once
#include "engine/render/Renderer.h"

namespace engine {

/// Draws the particles of the ParticleSystem on the same object as camera-facing quads, tinted
/// by its first material's main colour.
class ParticleSystemRenderer : public Renderer {
    ENGINE_OBJECT(ParticleSystemRenderer, Renderer, "engine.ParticleSystemRenderer")
public:
    ParticleSystemRenderer() = default;
    ParticleSystemRenderer(const ParticleSystemRenderer&) = default;
};

}  // namespace engine
