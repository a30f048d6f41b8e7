/*
 * Loads the shipped gameplay, finish and level templates into a runner world and checks that they
 * are put together the way the code expects. Some tests only inspect wiring, tags, shared
 * materials and sizes; others run frames and follow pickups, razors and rollers through the event
 * log. Spawn creates the objects, HeightRange and Footprint measure their renderers, and Errors
 * closes most tests by requiring that nothing was logged as an error since the world was built.
 * Since the data itself is under test, changing a template can fail a test here without any change
 * in code.
 */
#include <gtest/gtest.h>

#include "RunnerTestWorld.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/rig/DollyPath.h"
#include "engine/rig/TrackedDollyBody.h"
#include "game/gameplay/TagManager.h"
#include "game/gameplay/levelend/LevelEndBraid.h"

using namespace gameplay_tests;

namespace {

// The authored gameplay templates, loaded from the shipped content into a runner world.
struct GameplayContentTest : ::testing::Test {
    RunnerWorld w{-1};
    // Set in the constructor so that the shipped root is in place before a test body spawns its
    // first template.
    GameplayContentTest() { w.content().SetRoot(PELLORA_SOURCE_CONTENT_DIR); }

    // A path that does not load is recorded as a failure and gives null. The object is placed at
    // the given point without rotation.
    engine::GameObject* Spawn(const std::string& path, engine::Vector3 at = {0, 0, 0}) {
        auto t = w.content().LoadTemplate(path);
        EXPECT_TRUE(t) << path;
        return t ? t->Instantiate(at, engine::Quaternion{1, 0, 0, 0}) : nullptr;
    }
    /// Errors logged since the world was built (building it in code logs a few of its own).
    std::string Errors() const {
        // Messages are joined one per line, so comparing with an empty string prints the errors
        // themselves when a test fails.
        std::string out;
        for (size_t i = baseline; i < w.log.entries.size(); ++i)
            if (w.log.entries[i].type == engine::LogType::Error || w.log.entries[i].type == engine::LogType::Exception)
                out += w.log.entries[i].message + "\n";
        return out;
    }
    // Taken after the world is built, because members are initialised in order of declaration, and
    // before the constructor body sets the root. Errors from setting the root therefore count.
    size_t baseline = w.log.entries.size();
};

/// The lowest and highest world Y of the renderers at or below `t`.
std::pair<float, float> HeightRange(engine::Transform* t) {
    std::vector<engine::MeshRenderer*> renderers;
    t->gameObject()->GetComponentsInChildren<engine::MeshRenderer>(renderers, true);
    // Starts inside out so that the first renderer sets both ends. Without any renderer it stays
    // at 1e9 and -1e9, which fails the height comparisons that use it.
    std::pair<float, float> range{1e9f, -1e9f};
    for (auto* r : renderers) {
        range.first = std::min(range.first, r->bounds().min().y);
        range.second = std::max(range.second, r->bounds().max().y);
    }
    return range;
}

}  // namespace

// Checks the wiring the player prefab must bring along: controller, boundaries, model parts,
// animator, one hair piece and the material it shares with the colour controller.
TEST_F(GameplayContentTest, ThePlayerIsACharacterOnOnePieceBetweenTwoBoundaries) {
    engine::GameObject* root = Spawn("prefabs/gameplay/Player.json");
    ASSERT_TRUE(root);
    w.Tick();
    auto* controller = root->GetComponentInChildren<PlayerController>();
    ASSERT_TRUE(controller);
    EXPECT_TRUE(controller->gameObject()->GetComponent<::Player>());
    EXPECT_TRUE(controller->gameObject()->CompareTag("Player"));
    ASSERT_TRUE(controller->modelTransform && controller->rightBoundary && controller->leftBoundary);
    // The boundaries must lie more than one unit out on either side of the middle of the track.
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
    // Piece n hangs n spacings below the top of the column, so piece 0 sits at the column's own
    // origin.
    EXPECT_EQ(piece->transform()->localPosition(), engine::Vector3(0, 0, 0));
    auto* colors = hair->GetComponent<HairColorController>();
    ASSERT_TRUE(colors && colors->hairMaterials.size() == 1);
    // The same material object is required, not just an equal colour; recolouring the controller's
    // material would otherwise leave this piece as it was.
    EXPECT_EQ(piece->GetComponentInChildren<engine::MeshRenderer>()->sharedMaterial(), colors->hairMaterials[0]);
    EXPECT_TRUE(w.world.FindWithTag("RemovedHairParent"));
    EXPECT_EQ(Errors(), "");
}

// Two copies per colour show that a template's instances share a material, and the later half
// shows that touching a pickup passes its colour to the column.
TEST_F(GameplayContentTest, PickupsOfEachColourShareOneMaterialAndRecolourTheHair) {
    std::vector<engine::Color> seen;
    for (const char* name : {"Blonde", "Red", "Blue", "Pink"}) {
        std::string path = std::string("prefabs/gameplay/HairPickup") + name + ".json";
        // Placed 40 and 45 units down the track, well away from the player, who is spawned at the
        // origin further down.
        auto* a = Spawn(path, {0, 0, 40})->GetComponent<CollectibleHair>();
        auto* b = Spawn(path, {0, 0, 45})->GetComponent<CollectibleHair>();
        ASSERT_TRUE(a && a->meshRenderer) << name;
        EXPECT_EQ(a->meshRenderer->sharedMaterial(), b->meshRenderer->sharedMaterial()) << name;
        // Each colour is compared with those before it, so the four are pairwise different.
        for (const auto& c : seen) EXPECT_NE(c, a->HairColor()) << name;
        seen.push_back(a->HairColor());
    }
    engine::GameObject* root = Spawn("prefabs/gameplay/Player.json");
    w.Tick();
    auto* hair = root->GetComponentInChildren<HairManager>();
    // Started after the player's first frame, so the count below covers only what the touched
    // pickup causes.
    GameplayEventLog events;
    // Spawned right on the column, so it is collected without the player having to run.
    Spawn("prefabs/gameplay/HairPickupRed.json", hair->transform()->position());
    w.Tick(2);
    EXPECT_EQ(hair->HairAmount(), 2);
    // Index 1 is Red, the second name in the list above.
    EXPECT_EQ(hair->GetComponent<HairColorController>()->hairMaterials[0]->color, seen[1]);
    EXPECT_EQ(events.Count("HairColorChanged"), 1u);
    EXPECT_EQ(Errors(), "");
}

TEST_F(GameplayContentTest, RazorsCutTheirOwnCountsAndTheShaversRollersCounterRotate) {
    std::vector<int> counts;
    // The number in the template's name must equal the pieces it cuts; the razors stand at z 101,
    // 102, 103 and 105, so they do not overlap in one spot.
    for (int n : {1, 2, 3, 5}) {
        auto* razor = Spawn("prefabs/gameplay/Razor" + std::to_string(n) + ".json", {0, 0, 100.0f + n})->GetComponent<Razor>();
        ASSERT_TRUE(razor);
        counts.push_back(razor->StackCount());
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 5}));
    auto* shaver = Spawn("prefabs/gameplay/GroundShaver.json", {0, 0, 90})->GetComponent<GroundShaver>();
    ASSERT_TRUE(shaver && shaver->cylinder1 && shaver->cylinder2);
    EXPECT_GT(shaver->cylinderRotateSpeed, 0);
    // Equal rotations at the start are what give the later comparison its meaning: a difference
    // after five frames can only come from the turning.
    ASSERT_EQ(shaver->cylinder1->localRotation(), shaver->cylinder2->localRotation()) << "authored alike";
    w.Tick(5);
    EXPECT_NE(shaver->cylinder1->localRotation(), shaver->cylinder2->localRotation()) << "turned opposite ways";
    EXPECT_EQ(Errors(), "");
}

// A whole run with nothing but authored objects: one starting piece plus four pickups makes five,
// and the razor takes two, which leaves three.
TEST_F(GameplayContentTest, TheAuthoredPlayerRunsIntoARazorAndLosesPieces) {
    engine::GameObject* root = Spawn("prefabs/gameplay/Player.json");
    Spawn("prefabs/gameplay/ObstacleCollisionManager.json");
    w.Tick();
    auto* hair = root->GetComponentInChildren<HairManager>();
    auto* player = root->GetComponentInChildren<PlayerController>();
    // The pickups stand at z 2, 3, 4 and 5, all before the razor at 10, so the column is complete
    // when the cut comes.
    for (int i = 0; i < 4; ++i) Spawn("prefabs/gameplay/HairPickupBlue.json", {0, 0, 2.0f + i});
    Spawn("prefabs/gameplay/Razor2.json", {0, 0, 10});
    GameplayEventLog events;
    // The press goes in through the event system, as a player's touch would, and starts the run.
    w.events().InjectPointerDown(0, {540, 960});
    // Reaching the razor at z 10 within 2.5 seconds takes a run speed of about 4 units per second;
    // a much slower shipped speed would need more time here.
    w.TickSeconds(2.5f);
    EXPECT_TRUE(player->IsRunning());
    EXPECT_EQ(events.Count("CollectedHair"), 4u);
    EXPECT_EQ(events.Count("CutHair 2"), 1u);
    EXPECT_EQ(hair->HairAmount(), 3);
    EXPECT_EQ(Errors(), "");
}

TEST_F(GameplayContentTest, TheColumnStandsOnTheTrackUnderTheFeetAndOnThePodiumAtTheFinish) {
    engine::GameObject* root = Spawn("prefabs/gameplay/Player.json");
    engine::GameObject* finish = Spawn("prefabs/levelend/LevelEnd.json", {0, 0, 60});
    w.Tick();
    auto* controller = root->GetComponentInChildren<PlayerController>();
    auto* hair = root->GetComponentInChildren<HairManager>();
    // With a single piece, its lowest point is where the column meets the track and its highest is
    // where the feet belong.
    auto [bottom, top] = HeightRange(hair->HairStack()[0]->transform());
    EXPECT_NEAR(bottom, 0, 0.02) << "neither sunk into the track nor floating above it";
    EXPECT_NEAR(HeightRange(controller->modelTransform.get()).first, top, 0.06) << "the feet are on the top piece";

    // At the finish the player stands one unit lower than its running height for its count.
    float h = controller->gameSettings->SingleStackHeight();
    engine::Transform* player = controller->transform();
    // One piece gives a running height of one spacing, less the one unit for the finish. No frame
    // runs after this move, so nothing can shift the player before the measurement.
    player->SetPosition({0, h * 1 - 1, 62.8f});
    float deckTop = HeightRange(finish->transform()->Find("Platform/Deck")).second;
    // Only the player was moved, so this also relies on the column following the player's
    // transform.
    EXPECT_NEAR(HeightRange(hair->HairStack()[0]->transform()).first, deckTop, 0.02);
    EXPECT_EQ(Errors(), "");
}

// Measures the shapes of one piece rather than its whole renderer, because narrow parts may reach
// further up or down than the band that a player sees as the piece.
TEST_F(GameplayContentTest, EachHairPieceIsABandShorterThanThePieceSpacingSoTheColumnShowsItsPieces) {
    engine::GameObject* root = Spawn("prefabs/gameplay/Player.json");
    w.Tick();
    auto* hair = root->GetComponentInChildren<HairManager>();
    ASSERT_TRUE(hair && !hair->HairStack().empty());
    const float spacing = root->GetComponentInChildren<PlayerController>()->gameSettings->SingleStackHeight();
    // A piece is one renderer of joined shapes; each shape's box in the world, as its renderer's was.
    auto* piece = hair->HairStack()[0]->GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(piece && piece->shapes());
    const engine::Matrix4& world = piece->transform()->localToWorldMatrix();
    std::vector<engine::Bounds> parts;
    for (const engine::ShapePart& p : piece->shapes()->parts) {
        // Read from right to left: the part is scaled, turned and shifted within the piece, and
        // then taken into the world by the piece's own matrix.
        const engine::Matrix4 m = world * glm::translate(engine::Matrix4(1.0f), p.position) * glm::mat4_cast(p.rotation) *
                                  glm::scale(engine::Matrix4(1.0f), p.scale);
        // The box is taken from the named primitive and then transformed, so it encloses the part
        // as it is placed in the world.
        parts.push_back(engine::Mesh::PrimitiveByName(p.shape)->bounds().Transformed(m));
    }
    ASSERT_GE(parts.size(), 2u);
    float widest = 0;
    for (const engine::Bounds& b : parts) widest = std::max(widest, b.size().x);
    // The full-width parts of one piece (its band and rim) leave a gap before the next piece's.
    float bottom = 1e9f, top = -1e9f;
    for (const engine::Bounds& b : parts) {
        // Parts narrower than nine tenths of the widest one are left out of the height.
        if (b.size().x < 0.9f * widest) continue;
        bottom = std::min(bottom, b.min().y);
        top = std::max(top, b.max().y);
    }
    // The upper limit keeps a visible gap and the lower one keeps the band from becoming a thin
    // ring. For a spacing of 0.25 the height must lie between 0.175 and 0.2375.
    EXPECT_LT(top - bottom, spacing * 0.95f);
    EXPECT_GT(top - bottom, spacing * 0.7f);
    EXPECT_EQ(Errors(), "");
}

// No frame is run here: colliders, cameras, path and materials are checked as the templates create
// them, with the finish at z 60.
TEST_F(GameplayContentTest, TheFinishMeetsAFullColumnAndCarriesItsCamerasAndAHairColouredBraid) {
    engine::GameObject* root = Spawn("prefabs/gameplay/Player.json");
    engine::GameObject* finish = Spawn("prefabs/levelend/LevelEnd.json", {0, 0, 60});
    auto* controller = root->GetComponentInChildren<PlayerController>();
    auto* body = controller->GetComponent<engine::BoxCollider>();
    auto* trigger = finish->GetComponent<engine::BoxCollider>();
    ASSERT_TRUE(body && trigger && trigger->isTrigger);
    const auto& settings = *controller->gameSettings;

    // From one piece to more than any level gives, the player's collider reaches the trigger; and
    // the longest frame the clock allows cannot carry the runner across it unseen.
    for (int pieces : {1, 20, 45}) {
        // The player rises one spacing for each piece after the first, so with a spacing of 0.25 a
        // column of 45 lifts the collider by 11 units. The trigger must be tall enough to meet it
        // there and also at ground height.
        controller->transform()->SetPosition({0, settings.SingleStackHeight() * static_cast<float>(pieces - 1), 60});
        EXPECT_TRUE(engine::Overlaps(body->ComputeWorldShape(), trigger->ComputeWorldShape())) << pieces << " pieces";
    }
    // The two boxes overlap along z for the sum of their depths, and one frame must not step over
    // that. At a speed of 6 and a longest frame of a third of a second, for example, the sum must
    // exceed 2 units.
    EXPECT_GT(trigger->size.z + body->size.z, settings.RunSpeed() * w.world.time().maximumDeltaTime);

    // The level-end cameras frame this finish wherever a level puts it.
    for (const char* tag : {TagManager::LevelEndCameraTag, TagManager::LevelEndDollyCameraTag}) {
        engine::GameObject* camera = w.world.FindWithTag(tag);
        ASSERT_TRUE(camera) << tag;
        // Being a child of the finish is what lets a camera move with it when a level places it
        // elsewhere.
        EXPECT_TRUE(camera->transform()->IsChildOf(finish->transform())) << tag;
    }
    engine::DollyPath* path = w.world.FindWithTag(TagManager::LevelEndDollyCameraTag)
                                  ->GetComponent<engine::TrackedDollyBody>()->path();
    ASSERT_TRUE(path);
    // Both ends of the path must lie between z 48 and 72, around the finish at 60; a path left at
    // the template's origin would fail.
    for (float at : {0.0f, path->PathLength()}) EXPECT_NEAR(path->EvaluatePosition(at).z, 60, 12) << at;

    // The braid's plaits are drawn in the column's own shared material, so they always match it.
    auto* braid = finish->GetComponentInChildren<LevelEndBraid>();
    auto* colors = root->GetComponentInChildren<HairColorController>();
    ASSERT_TRUE(braid && braid->braidModel && colors);
    std::vector<engine::MeshRenderer*> renderers;
    braid->braidModel->gameObject()->GetComponentsInChildren<engine::MeshRenderer>(renderers, true);
    size_t plaits = 0;  // shapes joined into one renderer count one each
    for (auto* r : renderers)
        if (r->gameObject() != braid->braidModel->gameObject()) {
            EXPECT_EQ(r->sharedMaterial(), colors->hairMaterials[0]) << r->gameObject()->name();
            plaits += r->shapes() ? r->shapes()->parts.size() : 1;
        }
    // Guards against an empty loop: a braid with no plaits would pass every material check above.
    EXPECT_GT(plaits, 2u);
    EXPECT_EQ(Errors(), "");
}

namespace {
/// The ground a model covers: the X-Z box around its opaque renderers (shadows left out).
engine::Bounds Footprint(engine::GameObject* o) {
    // Gives back a full box, of which the caller compares only x and z. With no opaque renderer
    // the result is a default box.
    std::vector<engine::MeshRenderer*> renderers;
    o->GetComponentsInChildren<engine::MeshRenderer>(renderers, true);
    engine::Bounds out;
    bool any = false;
    for (auto* r : renderers) {
        // Only the first material decides; a renderer without one is skipped as well.
        if (r->sharedMaterials().empty() || !r->sharedMaterials()[0] ||
            r->sharedMaterials()[0]->transparent())
            continue;
        engine::Bounds b = r->bounds();
        // The first box replaces the default one, so that a default box does not stretch the
        // result.
        if (!any) out = b;
        out.Encapsulate(b.min());
        out.Encapsulate(b.max());
        any = true;
    }
    return out;
}
}  // namespace

// A shaver under a razor reads as neither: in every shipped level their models stay apart, and
// the rollers turn about the axis across the track, so they roll rather than swing.
TEST_F(GameplayContentTest, NoShaverLiesUnderARazorAndTheRollersRollAcrossTheTrack) {
    // Levels are found by number, 1 to 13; a level added later is covered only once this bound is
    // raised.
    for (int n = 1; n <= 13; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        engine::GameObject* level = Spawn("prefabs/levels/Level" + std::to_string(n) + ".json");
        ASSERT_TRUE(level);
        std::vector<Razor*> razors;
        std::vector<GroundShaver*> shavers;
        level->GetComponentsInChildren<Razor>(razors, true);
        level->GetComponentsInChildren<GroundShaver>(shavers, true);
        // Without razors the inner loop would compare nothing and pass. Shavers are not required,
        // since a level may have none.
        ASSERT_FALSE(razors.empty());
        for (auto* s : shavers) {
            engine::Bounds a = Footprint(s->gameObject());
            for (auto* r : razors) {
                engine::Bounds b = Footprint(r->gameObject());
                // Two boxes are apart as soon as one ends before the other begins along x or along
                // z. Touching edges count as apart: a shaver ending at z 92 may meet a razor
                // starting at 92.
                bool apart = a.max().x <= b.min().x || b.max().x <= a.min().x || a.max().z <= b.min().z ||
                             b.max().z <= a.min().z;
                EXPECT_TRUE(apart) << s->gameObject()->name() << " at z " << s->transform()->position().z
                                   << " and " << r->gameObject()->name();
            }
            ASSERT_TRUE(s->cylinder1);
            // Takes the roller's local forward into the world. The absolute value accepts either
            // direction along x, since an axis has no preferred end.
            engine::Vector3 axis = s->cylinder1->rotation() * engine::Vector3{0, 0, 1};
            EXPECT_NEAR(std::abs(axis.x), 1.0f, 1e-3f)
                << "the roller's own forward axis runs across the track";
        }
        // Removed at once, so that the next level is spawned into a world without this one's
        // objects in the same place.
        w.world.DestroyImmediate(level);
    }
}
