/*
 * These tests build a track mesh from a Spline and check its vertex counts, bounds, texture
 * coordinates and triangle winding. Changing the spline only marks the mesh dirty; the geometry
 * stays as it was until Rebuild is called or the object is enabled. Tests therefore change
 * something, rebuild, and then read the mesh. The built mesh is also handed to the MeshRenderer on
 * the same object, and a copied object must get a mesh of its own.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/spline/SplineMesh.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps) << "x";
    EXPECT_NEAR(a.y, b.y, eps) << "y";
    EXPECT_NEAR(a.z, b.z, eps) << "z";
}

// A straight 10-unit track along z, 2 wide and 0.5 thick, a cross-section every unit.
struct SplineMeshTest : ::testing::Test {
    TestWorld tw;
    // The members below are initialised in the order written: the object first, then the spline
    // and renderer, and the SplineMesh last.
    GameObject* go = tw.world.CreateGameObject("Platform");
    Spline* spline = go->AddComponent<Spline>();
    MeshRenderer* renderer = go->AddComponent<MeshRenderer>();
    SplineMesh* track = go->AddComponent<SplineMesh>();

    SplineMeshTest() {
        const Vector3 points[] = {{0, 0, 0}, {0, 0, 5}, {0, 0, 10}};
        spline->SetPoints(points);
        track->SetWidth(2);
        track->SetThickness(0.5f);
        track->SetSegmentLength(1);
        track->SetUvTiling({1, 0.5f});
        // Called once all settings are in place, since the mesh built when the component was added
        // knew none of them.
        track->Rebuild();
    }
    // Fetches the mesh on each call, so it stays right after a rebuild. A reference kept by a test
    // might not.
    const Mesh& mesh() const { return *track->mesh(); }
};
}  // namespace

TEST_F(SplineMeshTest, ABoxTrackWithCapsHasItsVerticesBoundsAndUVs) {
    // 11 cross-sections of 4 faces with 2 vertices each, plus two caps of 4.
    EXPECT_EQ(mesh().vertices().size(), 11u * 8 + 8);
    EXPECT_EQ(mesh().normals().size(), mesh().vertices().size());
    EXPECT_EQ(mesh().uvs().size(), mesh().vertices().size());
    // Each of the 4 faces has 10 segments of two triangles, 240 indices, and the two caps add 12.
    EXPECT_EQ(mesh().indices().size(), 4u * 10 * 6 + 2 * 6);
    // The spline runs along the middle of the top face: the width spreads 1 to each side and the
    // thickness hangs below, from 0 down to -0.5.
    ExpectNear(track->bounds().min(), {-1, -0.5f, 0});
    ExpectNear(track->bounds().max(), {1, 0, 10});
    float vMax = 0;
    for (const Vector2& uv : mesh().uvs()) vMax = std::max(vMax, uv.y);
    // 10 units of length times a v tiling of 0.5.
    EXPECT_NEAR(vMax, 5, 1e-4) << "v grows by the tiling per unit of length";

    track->SetThickness(0);
    track->Rebuild();
    EXPECT_EQ(mesh().vertices().size(), 11u * 2) << "no thickness: the top face alone";
    ExpectNear(track->bounds().size(), {2, 0, 10});
}

TEST_F(SplineMeshTest, EveryTriangleFacesOutOnABendingTrack) {
    // Bends both upwards and sideways, so the winding is tested away from the simple straight
    // case.
    const Vector3 bend[] = {{0, 0, 0}, {0, 1, 6}, {6, 1, 10}, {12, 0, 10}};
    spline->SetPoints(bend);
    track->Rebuild();
    const auto& v = mesh().vertices();
    const auto& n = mesh().normals();
    const auto& idx = mesh().indices();
    ASSERT_FALSE(idx.empty());
    for (size_t i = 0; i < idx.size(); i += 3) {
        Vector3 face = glm::cross(v[idx[i + 1]] - v[idx[i]], v[idx[i + 2]] - v[idx[i]]);
        // A triangle with almost no area has no reliable direction to compare.
        if (glm::length(face) < 1e-8f) continue;
        // The cross product follows the winding order, so a positive dot product means that the
        // winding and the stored normal agree on which side is out.
        ASSERT_GT(glm::dot(face, n[idx[i]]), 0) << "triangle " << i / 3;
    }
}

TEST_F(SplineMeshTest, RebuildsAtOnceAfterAControlPointMoves) {
    EXPECT_FALSE(track->isDirty());
    spline->SetPoint(2, {6, 0, 10});
    EXPECT_TRUE(track->isDirty());
    ExpectNear(track->bounds().max(), {1, 0, 10});  // nothing happens behind the caller's back

    track->Rebuild();  // no frame in between
    EXPECT_FALSE(track->isDirty());
    // The path itself ends at x = 6; anything beyond that comes from the track's half width.
    EXPECT_GT(track->bounds().max().x, 6.5f);
    EXPECT_EQ(renderer->mesh(), track->mesh()) << "the object's renderer draws the built mesh";
}

TEST_F(SplineMeshTest, EnablingRebuildsWhatChangedMeanwhile) {
    go->SetActive(false);
    // The edit happens while the component is inactive, and enabling has to pick it up without a
    // Rebuild call.
    spline->SetPoint(2, {0, 0, 20});
    go->SetActive(true);
    EXPECT_FALSE(track->isDirty());
    EXPECT_NEAR(track->bounds().max().z, 20, 1e-4);
}

TEST_F(SplineMeshTest, ACopyBuildsAMeshOfItsOwn) {
    GameObject* copy = tw.world.Instantiate(*go);
    auto* copyTrack = copy->GetComponent<SplineMesh>();
    ASSERT_NE(copyTrack->mesh(), track->mesh());
    EXPECT_EQ(copyTrack->mesh()->vertices().size(), mesh().vertices().size()) << "built on enable";
    // Only the copy's spline is edited. The original keeping its length of 10 proves that the two
    // share neither spline nor mesh.
    copy->GetComponent<Spline>()->SetPoint(2, {0, 0, 30});
    copyTrack->Rebuild();
    EXPECT_NEAR(track->bounds().max().z, 10, 1e-4);
    EXPECT_EQ(copy->GetComponent<MeshRenderer>()->mesh(), copyTrack->mesh());
}

TEST_F(SplineMeshTest, ASplineTooShortToBuildIsReported) {
    const Vector3 one[] = {{0, 0, 0}};
    spline->SetPoints(one);
    track->Rebuild();
    // After a failed build the mesh still exists but is emptied, so the old track is not left on
    // show.
    EXPECT_TRUE(mesh().vertices().empty());
    EXPECT_TRUE(tw.log.Contains(LogType::Error, "SplineMesh on 'Platform': its spline has 1 control point(s), needs at least 2"));

    GameObject* bare = tw.world.CreateGameObject("Bare");
    // Without a spline, Rebuild logs an error and returns instead of failing on the missing
    // component.
    bare->AddComponent<SplineMesh>()->Rebuild();
    EXPECT_TRUE(tw.log.Contains(LogType::Error, "SplineMesh on 'Bare': no Spline on the object"));
}
