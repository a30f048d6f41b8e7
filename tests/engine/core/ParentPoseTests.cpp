#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/ParentPose.h"

using namespace engine;

namespace {
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Two objects under two copies of one parent chain: one placed through a ParentPose, the other
// through the Transform calls it stands for.
struct Twins {
    World world;
    Transform* parents[2] = {};
    Transform* objects[2] = {};
    ParentPose pose;

    explicit Twins(int depth) {
        for (int side = 0; side < 2; ++side) {
            Transform* parent = nullptr;
            for (int level = 0; level < depth; ++level) {
                Transform* t = world.CreateGameObject("link")->transform();
                if (parent) t->SetParent(parent, false);
                t->SetLocalPosition({1.5f * level, -2.0f, 0.25f * level});
                t->SetLocalEulerAngles({10.0f * level, 33.0f + level, -7.0f});
                t->SetLocalScale({1.0f + 0.5f * level, 0.75f, 2.0f});
                parent = t;
            }
            parents[side] = parent;
            objects[side] = world.CreateGameObject("placed")->transform();
            if (parent) objects[side]->SetParent(parent, false);
        }
    }
    // Both sides move their chain the same way.
    void MoveParents(const Vector3& by) {
        for (Transform* p : parents)
            if (p) p->SetLocalPosition(p->localPosition() + by);
    }
    void TurnParents(float degrees) {
        for (Transform* p : parents)
            if (p) p->SetLocalRotation(p->localRotation() * math::Euler(0, degrees, 0));
    }
    void ExpectSame() {
        EXPECT_TRUE(SameBits(objects[0]->localPosition(), objects[1]->localPosition()));
        EXPECT_TRUE(SameBits(objects[0]->localRotation(), objects[1]->localRotation()));
        Quaternion viaPose = pose.Rotation(*objects[0]), plain = objects[1]->rotation();
        EXPECT_TRUE(SameBits(viaPose, plain));
    }
};
}  // namespace

TEST(ParentPoseTest, PlacesAsTheTransformCallsDoToTheBitWhileTheParentMoves) {
    for (int depth : {0, 1, 4}) {
        SCOPED_TRACE(depth);
        Twins w(depth);
        for (int frame = 0; frame < 6; ++frame) {
            const Vector3 at{0.3f * frame, 7.1f, -8.0f + frame};
            const Quaternion facing = math::Euler(12.0f * frame, -40.0f, 3.0f);
            w.pose.SetPosition(*w.objects[0], at);
            w.objects[1]->SetPosition(at);
            w.pose.SetRotation(*w.objects[0], facing);
            w.objects[1]->SetRotation(facing);
            w.ExpectSame();
            // The parents move on some frames and stand on others.
            if (frame % 2 == 0) w.MoveParents({0, 0, 0.5f});
            if (frame == 3) w.TurnParents(25);
        }
    }
}

// What the pose keeps of a rotation it was asked for stands only while the parent and the local
// rotation do: a turn of either, made behind its back, or another transform under the same parent,
// gets its own.
TEST(ParentPoseTest, ARotationAskedAgainFollowsTurnsMadeBehindItsBack) {
    Twins w(3);
    Transform* sibling[2];
    for (int side = 0; side < 2; ++side) {
        sibling[side] = w.world.CreateGameObject("sibling")->transform();
        sibling[side]->SetParent(w.parents[side], false);
        sibling[side]->SetLocalEulerAngles({0, 90, 0});
    }
    for (int frame = 0; frame < 5; ++frame) {
        SCOPED_TRACE(frame);
        w.ExpectSame();  // asked twice while everything stands
        w.ExpectSame();
        EXPECT_TRUE(SameBits(w.pose.Rotation(*sibling[0]), sibling[1]->rotation()));
        w.ExpectSame();
        if (frame == 1) w.TurnParents(15);
        if (frame == 2)
            for (Transform* t : w.objects) t->SetLocalEulerAngles({5, 6, 7});
        if (frame == 3) w.MoveParents({1, 0, 0});  // moved, not turned
    }
}

TEST(ParentPoseTest, AWriteOfTheSamePositionLeavesTheTransformUnmoved) {
    Twins w(2);
    Transform& t = *w.objects[0];
    w.pose.SetPosition(t, {1, 2, 3});
    const uint64_t stamp = t.poseStamp();
    w.pose.SetPosition(t, {1, 2, 3});
    EXPECT_EQ(t.poseStamp(), stamp);
    w.pose.SetPosition(t, {1, 2, 4});
    EXPECT_NE(t.poseStamp(), stamp);
}
