/*
 * This test loads a whole level from JSON, instantiates it and runs one frame, to show that
 * authored fields reach the components and that the copy works as a scene. References written as
 * object names must resolve to objects and components inside the copy. The fields and the spline
 * mesh are checked before the tick, since they have to be ready as soon as the copy exists. The
 * tick then lets a separately created brain choose between the two authored cameras.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "RigTestSupport.h"
#include "engine/content/Content.h"
#include "engine/content/Template.h"
#include "engine/render/MeshRenderer.h"
#include "engine/rig/CameraBrain.h"
#include "engine/rig/FollowBody.h"
#include "engine/rig/TrackedDollyBody.h"
#include "engine/spline/SplineMesh.h"
#include "support/TestWorld.h"

using namespace engine;
using namespace rig_tests;
using testing_support::TestWorld;

namespace {
// A level's camera and track objects as a designer writes them.
const char* kLevel = R"({
  "name": "Level",
  "children": [
    {"name": "Player", "transform": {"position": [0, 0, 5]}},
    {"name": "PlayerCamera", "components": [
      {"type": "engine.VirtualCamera", "fields": {"priority": 1, "follow": {"ref": "Player"},
                                                 "lens": {"fieldOfView": 45, "farClipPlane": 300}}},
      {"type": "engine.FollowBody", "fields": {"followOffset": [0, 6, -8], "xDamping": 0, "yDamping": 0.5,
                                              "zDamping": 0.25}}]},
    {"name": "Dolly", "transform": {"position": [0, 10, 0]}, "components": [
      {"type": "engine.DollyPath", "fields": {"type": "Linear", "waypoints": [[0, 0, 0], [0, 0, 4], [3, 0, 4]]}}]},
    {"name": "DollyCamera", "components": [
      {"type": "engine.VirtualCamera", "fields": {"priority": 11, "lookAt": {"ref": "Player"}}},
      {"type": "engine.TrackedDollyBody", "fields": {"path": {"ref": "Dolly"}, "pathPosition": 5.5}}]},
    {"name": "Platform", "components": [
      {"type": "engine.Spline", "fields": {"points": [[0, 0, 0], [0, 0, 20]], "type": "UniformCatmullRom"}},
      {"type": "engine.MeshRenderer"},
      {"type": "engine.SplineMesh", "fields": {"width": 3, "thickness": 0.25, "uvTiling": [2, 0.1],
                                              "segmentLength": 2}}]}
  ]})";

// Uses the result of Find without a check, so the name has to match a child of the level exactly.
GameObject* Child(GameObject* root, const char* name) { return root->transform()->Find(name)->gameObject(); }
}  // namespace

TEST(RigContent, LoadsAuthoredFieldsAndWorksOnTheCopy) {
    TestWorld tw;
    auto level = Content::Of(tw.world).AddTemplate("code/Level.json", nlohmann::json::parse(kLevel));
    ASSERT_TRUE(level);
    GameObject* root = level->Instantiate();
    // The brain lives outside the level and is given no reference to it; it finds the level's
    // cameras through the world they share.
    GameObject* brainObject = tw.world.CreateGameObject("MAINCamera");
    auto* brain = brainObject->AddComponent<CameraBrain>();

    auto* playerCamera = Child(root, "PlayerCamera")->GetComponent<VirtualCamera>();
    EXPECT_EQ(playerCamera->priority(), 1);
    // Compared with the copy's own Player, so a reference left pointing at the template's object
    // would fail.
    EXPECT_EQ(playerCamera->follow(), Child(root, "Player")->transform()) << "refs point into the copy";
    EXPECT_FLOAT_EQ(playerCamera->lens().fieldOfView, 45);
    EXPECT_FLOAT_EQ(playerCamera->lens().farClipPlane, 300);
    // The body is looked up by type through the camera, although the JSON lists it as a sibling
    // component on the same object.
    auto* follow = playerCamera->Body<FollowBody>();
    ASSERT_TRUE(follow);
    EXPECT_EQ(follow->followOffset(), Vector3(0, 6, -8));
    EXPECT_FLOAT_EQ(follow->yDamping(), 0.5f);
    EXPECT_FLOAT_EQ(follow->zDamping(), 0.25f);

    auto* dollyCamera = Child(root, "DollyCamera")->GetComponent<VirtualCamera>();
    auto* dolly = dollyCamera->Body<TrackedDollyBody>();
    ASSERT_TRUE(dolly);
    // The JSON names only the object "Dolly"; the reference resolves to the DollyPath component on
    // it. Asserted because the path is used on the next line.
    ASSERT_EQ(dolly->path(), Child(root, "Dolly")->GetComponent<DollyPath>());
    // Two straight legs, 4 along z and 3 along x.
    EXPECT_FLOAT_EQ(dolly->path()->PathLength(), 7);

    auto* track = Child(root, "Platform")->GetComponent<SplineMesh>();
    EXPECT_FALSE(track->isDirty()) << "built when the copy was enabled";
    // The authored width of 3 across and the spline's 20 units along, with no Rebuild call in this
    // test.
    EXPECT_NEAR(track->bounds().size().x, 3, 1e-4);
    EXPECT_NEAR(track->bounds().size().z, 20, 1e-4);
    EXPECT_EQ(Child(root, "Platform")->GetComponent<MeshRenderer>()->mesh(), track->mesh());

    tw.Tick();
    // Priority 11 beats the player camera's 1.
    EXPECT_EQ(brain->ActiveVirtualCamera(), dollyCamera);
    // Position 5.5 is past the 4-unit leg by 1.5, so it is (1.5, 0, 4) on the path, raised by the
    // Dolly object's height of 10. The brain takes it over in the first frame because the first
    // camera is a cut.
    ExpectNear(brainObject->transform()->position(), {1.5f, 10, 4});
    ExpectNear(playerCamera->transform()->position(), {0, 6, -3});  // standby cameras keep following
    // Checked last so that it covers loading, instantiating and the frame together.
    EXPECT_EQ(tw.log.Count(LogType::Error), 0u);
}
