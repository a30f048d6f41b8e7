/*
 * Emits bursts of particles, moves them with game time and turns them into instances to draw.
 * Play() fills particles_, Update() ages and drops them through Simulate(), and the render module
 * asks Instances() for what is left. Random numbers come from a state held by each system, seeded
 * at its first Play() and carried on from there.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/RenderModule.h"

namespace engine {

namespace {
// Never returns 0: that marks an unset seed, and xorshift would stay at 0 for good.
uint32_t MixSeed(uint32_t base, uint32_t n) {
    uint32_t x = base ^ (n * 0x9E3779B9u);
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x != 0 ? x : 1u;
}
}  // namespace

ENGINE_REGISTER(ParticleSystem)
ENGINE_REGISTER(ParticleSystemRenderer)

// The one copy constructor written out: a copy's seed comes from its template's lineage.
ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Component(o), ParticleSettings(o), derivedSeed_(MixSeed(o.DerivedSeed(), ++o.copiesMade_)) {
    // The first burst of a copy made ahead (a pool filled at load) allocates nothing.
    particles_.reserve(static_cast<size_t>(std::max(burstCount, 0)));
    instances_.reserve(static_cast<size_t>(std::max(burstCount, 0)));
}

// A copy returns the seed it was given; an original hashes its name on each call and stores
// nothing.
uint32_t ParticleSystem::DerivedSeed() const {
    if (derivedSeed_ != 0) return derivedSeed_;
    uint32_t h = 2166136261u;  // FNV-1a of the object's name
    if (const GameObject* go = gameObject())
        for (unsigned char c : go->name()) h = (h ^ c) * 16777619u;
    return h != 0 ? h : 1u;
}

void ParticleSystem::Describe(FieldVisitor& v) {
    Super::Describe(v);
    v("burstCount", burstCount);
    v("lifetime", lifetime);
    v("startSpeed", startSpeed);
    v("spread", spread);
    v("gravity", gravity);
    v("startSize", startSize);
    v("playOnEnable", playOnEnable);
    v("fadeOut", fadeOut);
    v("seed", seed);
}

void ParticleSystem::OnEnable() {
    RenderModule::Of(world()).Register(*this);
    if (playOnEnable) Play();
}

void ParticleSystem::OnDisable() {
    Stop();
    if (auto* module = world().FindModule<RenderModule>()) module->Unregister(*this);
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

float ParticleSystem::NextRandom() {
    // xorshift32: cheap, and the same sequence on every machine.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result is at least 0 and below 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Play() {
    // Seeded once, so a replay continues the sequence and its burst differs from the last. A copy
    // starts with rng_ at 0 and seeds itself here.
    if (rng_ == 0) rng_ = seed != 0 ? static_cast<uint32_t>(seed) : DerivedSeed();
    int count = std::max(burstCount, 0);
    particles_.clear();
    particles_.reserve(static_cast<size_t>(count));
    instances_.reserve(static_cast<size_t>(count));
    // Such particles would die at their first step, so none are emitted.
    if (lifetime <= 0) return;
    const Transform* t = transform();
    Vector3 origin = t->position();
    Quaternion rotation = t->rotation();
    // The cosine bounds the draw below: a spread of 30 gives about 0.866, so cosTheta lies between
    // that and 1; 180 gives -1, the whole sphere.
    float cosSpread = std::cos(std::clamp(spread, 0.0f, 180.0f) * math::Deg2Rad);
    for (int i = 0; i < count; ++i) {
        // Uniform over the cap of the unit sphere within the cone.
        float cosTheta = 1.0f - NextRandom() * (1.0f - cosSpread);
        // Rounding could take the difference just below 0, where the root would be NaN.
        float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
        float phi = NextRandom() * 6.2831853f;
        // The cone is built around +Y, which the object's rotation then turns to its up axis.
        Vector3 local{sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
        particles_.push_back({origin, rotation * local * startSpeed, 0.0f});
    }
}

void ParticleSystem::Stop() { particles_.clear(); }

void ParticleSystem::Simulate(float dt) {
    if (particles_.empty() || dt <= 0) return;
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity changes before position: rising at 5 with gravity 9.81, a step of 0.1 s leaves
        // 4.019 and moves the particle 0.4019.
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime; });
}

// The span points into instances_, so it holds only until the next call. Play() reserved room for
// the whole burst, so the resize does not allocate.
std::span<const ParticleInstance> ParticleSystem::Instances(const Color& tint) {
    instances_.resize(particles_.size());
    for (size_t i = 0; i < particles_.size(); ++i) {
        Color c = tint;
        // With a lifetime of 2, a particle aged 0.5 keeps 0.75 of the tint's alpha.
        if (fadeOut) c.a *= std::clamp(1.0f - particles_[i].age / lifetime, 0.0f, 1.0f);
        instances_[i] = {particles_[i].position, startSize, c};
    }
    return instances_;
}

}  // namespace engine
