#include <gtest/gtest.h>

#include "RunnerTestWorld.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"

using namespace gameplay_tests;

namespace {

// The authored gameplay templates, loaded from the shipped content into a runner world.
struct GameplayContentTest : ::testing::Test {
    RunnerWorld w{-1};
    GameplayContentTest() { w.content().SetRoot(PELLORA_SOURCE_CONTENT_DIR); }

    engine::GameObject* Spawn(const std::string& path, engine::Vector3 at = {0, 0, 0}) {
        auto t = w.content().LoadTemplate(path);
        EXPECT_TRUE(t) << path;
        return t ? t->Instantiate(at, engine::Quaternion{1, 0, 0, 0}) : nullptr;
    }
    /// Errors logged since the world was built (building it in code logs a few of its own).
    std::string Errors() const {
        std::string out;
        for (size_t i = baseline; i < w.log.entries.size(); ++i)
            if (w.log.entries[i].type == engine::LogType::Error || w.log.entries[i].type == engine::LogType::Exception)
                out += w.log.entries[i].message + "\n";
        return out;
    }
    size_t baseline = w.log.entries.size();
};

}  // namespace

TEST_F(GameplayContentTest, ThePlayerIsACharacterOnOnePieceBetweenTwoBoundaries) {
    engine::GameObject* root = Spawn("prefabs/gameplay/Player.json");
    ASSERT_TRUE(root);
    w.Tick();
    auto* controller = root->GetComponentInChildren<PlayerController>();
    ASSERT_TRUE(controller);
    EXPECT_TRUE(controller->gameObject()->GetComponent<::Player>());
    EXPECT_TRUE(controller->gameObject()->CompareTag("Player"));
    ASSERT_TRUE(controller->modelTransform && controller->rightBoundary && controller->leftBoundary);
    EXPECT_GT(controller->rightBoundary->position().x, 1);
    EXPECT_LT(controller->leftBoundary->position().x, -1);
    EXPECT_FALSE(controller->rightBoundary->IsChildOf(controller->transform())) << "boundaries stay put";
    EXPECT_TRUE(controller->HasInputs());

    // A model with a head, body, arms and legs, and its animator; head and arms ride on the body.
    for (const char* part : {"Body", "Body/Head", "Body/LeftArm", "Body/RightArm", "LeftLeg", "RightLeg"})
        EXPECT_TRUE(controller->modelTransform->Find(part)) << part;
    auto* animation = controller->GetComponent<PlayerAnimationController>();
    ASSERT_TRUE(animation && animation->animator);
    EXPECT_EQ(animation->animator->currentState(), "Run");

    // One starting piece, placed as the column places piece 0, in the shared hair material.
    auto* hair = root->GetComponentInChildren<HairManager>();
    ASSERT_TRUE(hair);
    ASSERT_EQ(hair->HairAmount(), 1);
    Hair* piece = hair->HairStack()[0].get();
    EXPECT_EQ(piece->transform()->parent(), hair->transform());
    EXPECT_EQ(piece->transform()->localPosition(), engine::Vector3(0, 0, 0));
    auto* colors = hair->GetComponent<HairColorController>();
    ASSERT_TRUE(colors && colors->hairMaterials.size() == 1);
    EXPECT_EQ(piece->GetComponentInChildren<engine::MeshRenderer>()->sharedMaterial(), colors->hairMaterials[0]);
    EXPECT_TRUE(w.world.FindWithTag("RemovedHairParent"));
    EXPECT_EQ(Errors(), "");
}

TEST_F(GameplayContentTest, PickupsOfEachColourShareOneMaterialAndRecolourTheHair) {
    std::vector<engine::Color> seen;
    for (const char* name : {"Blonde", "Red", "Blue", "Pink"}) {
        std::string path = std::string("prefabs/gameplay/HairPickup") + name + ".json";
        auto* a = Spawn(path, {0, 0, 40})->GetComponent<CollectibleHair>();
        auto* b = Spawn(path, {0, 0, 45})->GetComponent<CollectibleHair>();
        ASSERT_TRUE(a && a->meshRenderer) << name;
        EXPECT_EQ(a->meshRenderer->sharedMaterial(), b->meshRenderer->sharedMaterial()) << name;
        for (const auto& c : seen) EXPECT_NE(c, a->HairColor()) << name;
        seen.push_back(a->HairColor());
    }
    engine::GameObject* root = Spawn("prefabs/gameplay/Player.json");
    w.Tick();
    auto* hair = root->GetComponentInChildren<HairManager>();
    GameplayEventLog events;
    Spawn("prefabs/gameplay/HairPickupRed.json", hair->transform()->position());
    w.Tick(2);
    EXPECT_EQ(hair->HairAmount(), 2);
    EXPECT_EQ(hair->GetComponent<HairColorController>()->hairMaterials[0]->color, seen[1]);
    EXPECT_EQ(events.Count("HairColorChanged"), 1u);
    EXPECT_EQ(Errors(), "");
}

TEST_F(GameplayContentTest, RazorsCutTheirOwnCountsAndTheShaversRollersCounterRotate) {
    std::vector<int> counts;
    for (int n : {1, 2, 3, 5}) {
        auto* razor = Spawn("prefabs/gameplay/Razor" + std::to_string(n) + ".json", {0, 0, 100.0f + n})->GetComponent<Razor>();
        ASSERT_TRUE(razor);
        counts.push_back(razor->StackCount());
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 5}));
    auto* shaver = Spawn("prefabs/gameplay/GroundShaver.json", {0, 0, 90})->GetComponent<GroundShaver>();
    ASSERT_TRUE(shaver && shaver->cylinder1 && shaver->cylinder2);
    EXPECT_GT(shaver->cylinderRotateSpeed, 0);
    ASSERT_EQ(shaver->cylinder1->localRotation(), shaver->cylinder2->localRotation()) << "authored alike";
    w.Tick(5);
    EXPECT_NE(shaver->cylinder1->localRotation(), shaver->cylinder2->localRotation()) << "turned opposite ways";
    EXPECT_EQ(Errors(), "");
}

TEST_F(GameplayContentTest, TheAuthoredPlayerRunsIntoARazorAndLosesPieces) {
    engine::GameObject* root = Spawn("prefabs/gameplay/Player.json");
    Spawn("prefabs/gameplay/ObstacleCollisionManager.json");
    w.Tick();
    auto* hair = root->GetComponentInChildren<HairManager>();
    auto* player = root->GetComponentInChildren<PlayerController>();
    for (int i = 0; i < 4; ++i) Spawn("prefabs/gameplay/HairPickupBlue.json", {0, 0, 2.0f + i});
    Spawn("prefabs/gameplay/Razor2.json", {0, 0, 10});
    GameplayEventLog events;
    w.events().InjectPointerDown(0, {540, 960});
    w.TickSeconds(2.5f);
    EXPECT_TRUE(player->IsRunning());
    EXPECT_EQ(events.Count("CollectedHair"), 4u);
    EXPECT_EQ(events.Count("CutHair 2"), 1u);
    EXPECT_EQ(hair->HairAmount(), 3);
    EXPECT_EQ(Errors(), "");
}
