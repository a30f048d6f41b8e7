#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderFrame.h"

namespace engine {

/// The authored settings of a ParticleSystem, taken whole by a copy.
struct ParticleSettings {
    int burstCount = 10;
    float lifetime = 1;
    /// World units per second.
    float startSpeed = 5;
    /// Half-angle of the emission cone, degrees: 0 straight up, 180 every way.
    float spread = 30;
    /// Downward acceleration, world units per second squared.
    float gravity = 9.81f;
    /// Edge length of each particle's quad.
    float startSize = 0.25f;
    bool playOnEnable = true;
    /// Alpha falls to 0 over each particle's life.
    bool fadeOut = true;
    /// 0: seeded from the template and the copy's place among its copies, so copies differ and a
    /// run draws the same numbers however many other objects exist.
    int seed = 0;
};

// A burst of particles. Playing emits `burstCount` particles at once from the object's position,
// in a cone around its up axis; they fly in world space under gravity and die after `lifetime`
// seconds of game time. Enabling the object plays it (so a pooled copy plays again on each spawn);
// disabling clears it. Storage is sized once, so replays allocate nothing.
class ParticleSystem : public Component, public ParticleSettings {
    ENGINE_OBJECT(ParticleSystem, Component, "engine.ParticleSystem")
public:
    struct Particle {
        Vector3 position{0, 0, 0};
        Vector3 velocity{0, 0, 0};
        float age = 0;
    };

    ParticleSystem() = default;
    /// Takes the settings and a seed of its own; the copy starts with no particles.
    ParticleSystem(const ParticleSystem& o);
    void Describe(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// Clears what is alive and emits a new burst.
    void Play();
    /// Clears every particle.
    void Stop();
    void Simulate(float deltaTime);

    /// Particles are alive.
    bool isPlaying() const { return !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }

private:
    friend class RenderModule;
    float NextRandom();
    /// Fills the draw list for this frame; the colour comes from the renderer's material.
    std::span<const ParticleInstance> Instances(const Color& tint);

    std::vector<Particle> particles_;
    std::vector<ParticleInstance> instances_;
    uint32_t rng_ = 0;
    // The unauthored seed: a copy mixes its template's with its number among the template's
    // copies; an original starts from its object's name. Never the instance id, which depends on
    // every object made before.
    uint32_t derivedSeed_ = 0;
    mutable uint32_t copiesMade_ = 0;
    uint32_t DerivedSeed() const;
    int registryIndex_ = -1;
};

}  // namespace engine
