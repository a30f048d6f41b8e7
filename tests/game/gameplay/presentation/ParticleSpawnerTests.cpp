/*
 * Checks the collect, razor and shave particle spawners by sending gameplay events and looking at
 * the effects they instantiate. The fixture builds a small scene from JSON in which all three
 * spawners use one Burst template, and the razor and shave spawners also refer to a hair column.
 * Where an effect appears follows from the spawner's own position plus the offset stored in the
 * template. The shared template also means that one material is seen by every burst made from it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/Content.h"
#include "engine/content/Template.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "game/framework/EventManager.h"
#include "game/framework/FrameworkTestWorld.h"
#include "game/framework/events/GamePlayEvents.h"
#include "game/gameplay/pools/GamePlayPoolSystem.h"
#include "game/gameplay/presentation/CollectibleParticleSpawner.h"
#include "game/gameplay/presentation/RazorParticleSpawner.h"
#include "game/gameplay/presentation/ShaveParticleSpawner.h"

using namespace Pellora::GamePlay;
using Pellora::EventManager;

namespace {

// The three spawners beside a hair column of three pieces, one effect template each.
struct SpawnerTest : ::testing::Test {
    framework_tests::FrameworkTestWorld w;
    engine::GameObject* root = nullptr;
    std::shared_ptr<engine::Material> shaveMaterial = std::make_shared<engine::Material>();

    SpawnerTest() {
        auto& content = engine::Content::Of(w.world);
        content.AddTemplate("code/Burst.json", nlohmann::json::parse(R"({"name": "Burst",
            "transform": {"position": [0, 1.5, 0]},
            "components": [{"type": "engine.ParticleSystem", "fields": {"burstCount": 4}},
                           {"type": "engine.ParticleSystemRenderer"}]})"));
        // The material goes on the template's root before anything is instantiated, so the bursts
        // share this object and a test can watch its colour through shaveMaterial.
        content.LoadTemplate("code/Burst.json")->root()->GetComponent<engine::ParticleSystemRenderer>()->SetSharedMaterial(
            shaveMaterial);
        // Hair stands at height 2 and H2 hangs 1 below it, which makes H2 the lowest piece at
        // world height 1. The shave spawner is pointed at the childless Empty object on purpose,
        // to cover a column with no pieces.
        root = content.AddTemplate("code/Run.json", nlohmann::json::parse(R"({"name": "Run", "children": [
            {"name": "Hair", "transform": {"position": [0, 2, 10]},
             "children": [{"name": "H0"}, {"name": "H1", "transform": {"position": [0, -0.5, 0]}},
                          {"name": "H2", "transform": {"position": [0, -1, 0]}}]},
            {"name": "Empty"},
            {"name": "Collect", "transform": {"position": [0, 0, 10]}, "components": [
              {"type": "Pellora.GamePlay.CollectibleParticleSpawner", "fields": {"collectHairParticle": {"template": "code/Burst.json"}}}]},
            {"name": "Razor", "components": [
              {"type": "Pellora.GamePlay.RazorParticleSpawner",
               "fields": {"razorParticle": {"template": "code/Burst.json"}, "hairStackParent": {"ref": "Hair"}}}]},
            {"name": "Shave", "components": [
              {"type": "Pellora.GamePlay.ShaveParticleSpawner",
               "fields": {"shaveParticle": {"template": "code/Burst.json"}, "hairStackParent": {"ref": "Empty"}}}]}]})"))
                   ->Instantiate();
        w.Tick();
    }
    template <class T>
    T* Spawner(const char* name) const {
        // The name must be that of a child of Run, since the result of Find is used without a
        // check.
        return root->transform()->Find(name)->gameObject()->GetComponent<T>();
    }
};

}  // namespace

TEST_F(SpawnerTest, ACollectBurstsUnderTheSpawnerAtTheTemplatesOwnPlace) {
    auto* spawner = Spawner<CollectibleParticleSpawner>("Collect");
    EventManager::Send(Events::CollectedHairEvent::Create(nullptr));
    EventManager::Send(Events::CollectedHairEvent::Create(nullptr));
    ASSERT_EQ(spawner->SpawnedObjects().size(), 2u);
    for (const auto& effect : spawner->SpawnedObjects()) {
        EXPECT_EQ(effect->transform()->parent(), spawner->transform());
        // The spawner stands at (0, 0, 10) and the template keeps its local offset of (0, 1.5, 0),
        // which together give (0, 1.5, 10). An effect placed by world position would lose one of
        // the two.
        EXPECT_EQ(effect->transform()->position(), engine::Vector3(0, 1.5f, 10));
        EXPECT_TRUE(effect->isPlaying());
    }
    // Two seconds pass so that an effect returned or destroyed after its burst would change the
    // count.
    w.TickSeconds(2);
    EXPECT_EQ(spawner->SpawnedObjects().size(), 2u) << "effects are never given back";
    auto* pools = Pellora::Orvo::FindSystem<Pellora::Systems::InGamePoolSystem::GamePlayPoolSystem>();
    EXPECT_TRUE(!pools || !pools->GetPoolManager<CollectibleParticleSpawner>()) << "not listed with the pool service";
}

TEST_F(SpawnerTest, ARazorBurstsAtTheLowestPieceAndAnEmptyColumnGivesNone) {
    auto* razor = Spawner<RazorParticleSpawner>("Razor");
    EventManager::Send(Events::CutHairEvent::Create(2));
    ASSERT_EQ(razor->SpawnedObjects().size(), 1u);
    // The razor spawner moves itself to the lowest piece, H2, at 2 - 1 = 1. The burst then sits
    // 1.5 above it through the template's offset, at 2.5.
    EXPECT_EQ(razor->transform()->position(), engine::Vector3(0, 1, 10));
    EXPECT_EQ(razor->SpawnedObjects()[0]->transform()->position(), engine::Vector3(0, 2.5f, 10));

    auto* shave = Spawner<ShaveParticleSpawner>("Shave");
    // With no piece to move to, the spawner must stay where it was as well as spawn nothing, so
    // its position is kept for comparison.
    engine::Vector3 before = shave->transform()->position();
    EventManager::Send(Events::ShaveHairEvent::Create(4));
    EXPECT_TRUE(shave->SpawnedObjects().empty());
    EXPECT_EQ(shave->transform()->position(), before);
}

TEST_F(SpawnerTest, AColourChangeTintsTheShaveTemplatesSharedMaterial) {
    auto* shave = Spawner<ShaveParticleSpawner>("Shave");
    // The fixture leaves this spawner on the empty column, where a shave gives no effect. It needs
    // real pieces here so that there is a burst whose colour can be read.
    shave->hairStackParent = root->transform()->Find("Hair");
    engine::Color pink{1, 0.4f, 0.7f, 1};
    // The first colour of the event is the one that tints; the second differs from it, so using
    // the wrong one would fail the comparison.
    EventManager::Send(Events::HairColorChangedEvent::Create(pink, engine::Color{0.2f, 0, 0.1f, 1}));
    // The tint lands on the shared material at once, before any effect exists, and the burst
    // spawned afterwards picks it up from there.
    EXPECT_EQ(shaveMaterial->color, pink);
    EventManager::Send(Events::ShaveHairEvent::Create(4));
    ASSERT_EQ(shave->SpawnedObjects().size(), 1u);
    EXPECT_EQ(shave->SpawnedObjects()[0]->GetComponent<engine::ParticleSystemRenderer>()->sharedMaterial()->color, pink);
}
