/*
 * Tests the pools that hand out effect copies during play and the service that finds them by
 * controller type. The fixture makes a particle effect template in code and adds win effect
 * controllers that spawn from it. A controller enters the service when it is enabled and leaves it
 * when disabled, and the service can ask the registered ones to take back their copies. Each
 * controller tracks what it spawned, so copies are found wherever they were moved.
 */
#include <gtest/gtest.h>

#include "engine/content/Content.h"
#include "engine/content/Template.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/ParticleSystem.h"
#include "game/framework/FrameworkTestWorld.h"
#include "game/gameplay/pools/BaseInGamePoolController.h"
#include "game/gameplay/pools/GamePlayPoolSystem.h"
#include "game/gameplay/pools/WinFXPoolController.h"

using namespace Pellora::Systems::InGamePoolSystem;
using Pellora::Orvo;

namespace {

// A pool controller with enable handling of its own, as the gameplay ones have: never registered.
struct OwnEnablePool : BaseInGamePoolController<engine::ParticleSystem> {
    ENGINE_OBJECT(OwnEnablePool, BaseInGamePoolController<engine::ParticleSystem>, "Pellora.Tests.OwnEnablePool")
public:
    // These overrides do not call the base class, so the registration done in its enable handling
    // does not happen.
    void OnEnable() override {}
    void OnDisable() override {}
};
ENGINE_REGISTER(OwnEnablePool)

struct InGamePoolTest : ::testing::Test {
    framework_tests::FrameworkTestWorld w;
    // Points at the component in the template itself, the source of the copies and not a copy.
    engine::ParticleSystem* effect = nullptr;

    InGamePoolTest() {
        w.AddAppSystem();
        auto t = engine::Content::Of(w.world).AddTemplate(
            "code/Effect.json", {{"name", "Effect"}, {"components", {{{"type", "engine.ParticleSystem"}}}}});
        effect = t->root()->GetComponent<engine::ParticleSystem>();
    }
    GamePlayPoolSystem* service() { return Orvo::GetSystem<GamePlayPoolSystem>(); }
    WinFXPoolController* AddWinFx(const char* name) {
        w.world.BeginBuild();
        engine::GameObject* go = w.world.CreateGameObject(name);
        auto* c = go->AddComponent<WinFXPoolController>();
        // Set before the build ends, so the controller has its template by the time it is enabled.
        c->winFXTemplate = effect;
        w.world.EndBuild({go});
        return c;
    }
    engine::ObjectPool& pool() { return w.world.Module<engine::ObjectPool>(); }
};

}  // namespace

TEST_F(InGamePoolTest, AnEnabledControllerIsRegisteredUnderItsTypeAndTheFirstOfATypeIsKept) {
    WinFXPoolController* first = AddWinFx("First");
    WinFXPoolController* second = AddWinFx("Second");
    // The service keeps one entry per type, so two controllers of the same class count as one.
    EXPECT_EQ(service()->Count(), 1u);
    EXPECT_EQ(service()->GetPoolManager<WinFXPoolController>(), first);
    // Disabling either removes the type's entry.
    second->gameObject()->SetActive(false);
    EXPECT_EQ(service()->GetPoolManager<WinFXPoolController>(), nullptr);
    // The first controller is still active here, so it has to be switched off before switching it
    // on counts as enabling and registers it again.
    first->gameObject()->SetActive(false);
    first->gameObject()->SetActive(true);
    EXPECT_EQ(service()->GetPoolManager<WinFXPoolController>(), first);
}

TEST_F(InGamePoolTest, AControllerWithItsOwnEnableHandlingIsNotRegistered) {
    w.world.CreateGameObject("Own")->AddComponent<OwnEnablePool>();
    EXPECT_EQ(service()->Count(), 0u);
    EXPECT_EQ(service()->GetPoolManager<OwnEnablePool>(), nullptr);
    service()->DespawnAll();  // nothing registered: nothing happens
}

TEST_F(InGamePoolTest, TheWinEffectIsSpawnedAtItsPlaceAndDespawnAllGivesBackEveryCopyWhereverItWent) {
    WinFXPoolController* fx = AddWinFx("WinFX");
    engine::ParticleSystem* a = fx->SetWinFx({1, 2, 3}, engine::Quaternion(1, 0, 0, 0));
    engine::ParticleSystem* b = fx->SetWinFx({4, 5, 6}, engine::Quaternion(1, 0, 0, 0));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, effect);
    EXPECT_EQ(a->transform()->position(), engine::Vector3(1, 2, 3));
    EXPECT_EQ(a->transform()->parent(), nullptr);
    engine::GameObject* elsewhere = w.world.CreateGameObject("Elsewhere");
    // Moves one copy under a foreign object, to show that giving back does not depend on where a
    // copy sits in the scene.
    b->transform()->SetParent(elsewhere->transform());
    ASSERT_EQ(fx->SpawnedObjects().size(), 2u);
    service()->DespawnAll();
    EXPECT_TRUE(fx->SpawnedObjects().empty());
    EXPECT_FALSE(pool().IsSpawned(a));
    EXPECT_FALSE(pool().IsSpawned(b));
    // Giving back also deactivates the copy, even under its new parent.
    EXPECT_FALSE(b->gameObject()->activeInHierarchy());
}

TEST_F(InGamePoolTest, DespawnGivesBackOneCopyAndIgnoresWhatTheControllerDidNotSpawn) {
    WinFXPoolController* fx = AddWinFx("WinFX");
    engine::ParticleSystem* a = fx->SetWinFx({0, 0, 0}, engine::Quaternion(1, 0, 0, 0));
    engine::ParticleSystem* b = fx->Spawn(effect, fx->transform(), false);
    ASSERT_EQ(b->transform()->parent(), fx->transform());
    // An effect that did not come from the pool, standing in for one placed in a scene by hand.
    auto* authored = w.world.CreateGameObject("Authored")->AddComponent<engine::ParticleSystem>();
    // The count taken here lets the test show that the refused despawn adds no warning, whatever
    // was logged before.
    size_t warnings = w.log.Count(engine::LogType::Warning);
    fx->Despawn(authored);
    EXPECT_EQ(w.log.Count(engine::LogType::Warning), warnings);
    EXPECT_TRUE(authored->gameObject()->activeSelf());
    fx->Despawn(a);
    EXPECT_FALSE(pool().IsSpawned(a));
    // Only the given-back copy leaves the list, and the other stays tracked.
    ASSERT_EQ(fx->SpawnedObjects().size(), 1u);
    EXPECT_EQ(fx->SpawnedObjects()[0].get(), b);
    // A given-back copy is reused by the next spawn.
    EXPECT_EQ(fx->SetWinFx({0, 0, 0}, engine::Quaternion(1, 0, 0, 0)), a);
}
