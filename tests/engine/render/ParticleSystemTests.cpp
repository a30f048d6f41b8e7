#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderModule.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
struct ParticleTest : ::testing::Test {
    TestWorld tw;
    std::shared_ptr<Material> shaveColour = std::make_shared<Material>();
    ParticleSystem* fx = nullptr;

    ParticleTest() {
        GameObject::Create("Camera")->AddComponent<Camera>();
        GameObject* go = GameObject::Create("ShaveParticle");
        go->transform()->SetPosition({0, 2, 0});
        go->AddComponent<ParticleSystemRenderer>()->SetSharedMaterial(shaveColour);
        go->SetActive(false);
        fx = go->AddComponent<ParticleSystem>();
        fx->burstCount = 8;
        fx->lifetime = 0.5f;
        fx->startSpeed = 4;
        fx->spread = 0;
        fx->gravity = 10;
    }
};
}  // namespace

TEST_F(ParticleTest, ABurstLivesForItsLifetimeThenEnds) {
    fx->gameObject()->SetActive(true);
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_EQ(fx->particleCount(), 8);
    tw.Tick(29);  // 29/60 s: still alive
    EXPECT_EQ(fx->particleCount(), 8);
    tw.Tick(2);
    EXPECT_EQ(fx->particleCount(), 0);
    EXPECT_FALSE(fx->isPlaying());
}

TEST_F(ParticleTest, ParticlesFlyUpTheConeAndFallUnderGravity) {
    fx->gameObject()->SetActive(true);
    tw.Tick(12);  // 0.2 s
    // Straight up at 4 with gravity 10, stepped at 1/60: about 0.8 - 0.2 = 0.6 above the start.
    for (const auto& p : fx->particles()) {
        EXPECT_NEAR(p.position.x, 0, 1e-5f);
        EXPECT_NEAR(p.position.y, 2.6f, 0.05f);
        EXPECT_LT(p.velocity.y, 4.0f);
    }
    // Moving the emitter leaves flying particles where they are.
    fx->transform()->SetPosition({50, 0, 0});
    tw.Tick();
    EXPECT_NEAR(fx->particles()[0].position.x, 0, 1e-5f);
}

TEST_F(ParticleTest, EnablingAgainReplaysTheBurst) {
    GameObject* go = fx->gameObject();
    go->SetActive(true);
    tw.Tick(40);
    ASSERT_FALSE(fx->isPlaying());
    go->SetActive(false);  // back to the pool
    go->SetActive(true);   // spawned again
    EXPECT_EQ(fx->particleCount(), 8);
    tw.Tick(10);
    go->SetActive(false);  // a despawn mid-flight clears what is alive
    EXPECT_EQ(fx->particleCount(), 0);
}

TEST_F(ParticleTest, DrawnColourIsTheSharedMaterialsMainColourFadingWithAge) {
    fx->gameObject()->SetActive(true);
    shaveColour->color = Color{1, 0.5f, 0, 1};
    tw.Tick(15);  // 0.25 s into a life of 0.5 s
    const RenderFrame& frame = RenderModule::Of(tw.world).frame();
    ASSERT_EQ(frame.particles.size(), 1u);
    ASSERT_EQ(frame.particles[0].particles.size(), 8u);
    const ParticleInstance& p = frame.particles[0].particles[0];
    EXPECT_FLOAT_EQ(p.color.r, 1);
    EXPECT_FLOAT_EQ(p.color.g, 0.5f);
    EXPECT_NEAR(p.color.a, 0.5f, 0.02f);  // 15/60 s of 0.5 s gone
    EXPECT_FLOAT_EQ(p.size, fx->startSize);
}

TEST_F(ParticleTest, ACopyStartsWithItsOwnFreshBurst) {
    fx->gameObject()->SetActive(true);
    tw.Tick(10);
    GameObject* copy = tw.world.Instantiate(*fx->gameObject());
    auto* other = copy->GetComponent<ParticleSystem>();
    EXPECT_EQ(other->particleCount(), 8);
    EXPECT_NEAR(other->particles()[0].position.y, 2, 1e-5f);  // emitted now, at the emitter
}

// An unseeded copy draws from its template and its place among the template's copies, not from
// its instance id: a run with other objects made before it (a pool filled at load) draws the same
// numbers, and two copies still differ.
TEST(ParticleSeed, CopiesDrawTheSameNumbersHoweverManyObjectsCameBefore) {
    auto bursts = [](int objectsBefore) {
        TestWorld tw;
        GameObject* t = tw.world.CreateGameObject("Sparkle", tw.world.prototypeScene());
        auto* fx = t->AddComponent<ParticleSystem>();
        fx->burstCount = 4;
        fx->spread = 90;
        for (int i = 0; i < objectsBefore; ++i) tw.world.CreateGameObject("Other");
        std::vector<float> xs;
        for (int copy = 0; copy < 2; ++copy) {
            auto* p = tw.world.Instantiate(fx);
            for (const auto& particle : p->particles()) xs.push_back(particle.velocity.x);
        }
        return xs;
    };
    std::vector<float> plain = bursts(0);
    ASSERT_EQ(plain.size(), 8u);
    EXPECT_EQ(bursts(37), plain);
    EXPECT_NE(std::vector<float>(plain.begin(), plain.begin() + 4), std::vector<float>(plain.begin() + 4, plain.end()));
}
