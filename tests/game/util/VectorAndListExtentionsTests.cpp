/*
 * Checks the helpers for vectors, rotations, lists and transforms. The vector and list tests work
 * on plain values, while the transform and pool tests need a test world to create their objects
 * in. Expected results are small enough to work out by hand, and the edge cases covered include
 * reversed ranges, wrapping indexes, excluded or empty choices and null elements.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/pool/ObjectPool.h"
#include "game/util/CircularList.h"
#include "game/util/ListExtentions.h"
#include "game/util/TransformExtentions.h"
#include "game/util/VectorExtentions.h"
#include "support/TestWorld.h"

using namespace Pellora;

TEST(VectorExtentions, SwizzlesRangesAndZeroing) {
    EXPECT_EQ(Vector2Extentions::GetVector3AsXY({1, 2}), (engine::Vector3{1, 2, 0}));
    EXPECT_EQ(Vector2Extentions::GetVector3AsXZ({1, 2}), (engine::Vector3{1, 0, 2}));
    EXPECT_EQ(Vector3Extentions::GetVector2AsXZ({1, 2, 3}), (engine::Vector2{1, 3}));
    EXPECT_EQ(Vector3Extentions::ZeroY({1, 2, 3}), (engine::Vector3{1, 0, 3}));
    // The range may be given in either order, and both of its ends count as inside.
    EXPECT_TRUE(Vector2Extentions::IsInBetween({5, 1}, 1));
    EXPECT_TRUE(Vector2Extentions::IsInBetween({5, 1}, 5));
    EXPECT_FALSE(Vector2Extentions::IsInBetween({5, 1}, 5.01f));
    EXPECT_EQ(Vector2Extentions::GetMin({5, 1}), 1);
}

TEST(QuaternionExtentions, ClampRotationLimitsEachAxisAngle) {
    engine::Quaternion q = engine::math::Euler(0, 80, 0);
    engine::Quaternion r = QuaternionExtentions::ClampRotation(q, {-10, -30, -10}, {10, 30, 10});
    // The result is scaled so that w is 1 and is therefore not of unit length. Each axis angle is
    // then 2 * atan(component), which is how the 80 degrees about y are seen to be cut to 30.
    EXPECT_FLOAT_EQ(r.w, 1);
    EXPECT_NEAR(2 * engine::math::Rad2Deg * std::atan(r.y), 30, 1e-3);
    EXPECT_NEAR(r.x, 0, 1e-6);
}

TEST(CircularList, NeighboursWrapAround) {
    CircularList<char> list{'a', 'b', 'c'};
    // GetBack gives the element before an index and GetFront the one after it, each wrapping at
    // the ends of the list.
    EXPECT_EQ(list.GetBack(0), 'c');
    EXPECT_EQ(list.GetBack(2), 'b');
    EXPECT_EQ(list.GetFront(2), 'a');
    EXPECT_EQ(list.GetFront(0), 'b');
}

TEST(ListExtentions, GetRandomSkipsExcludedIndexes) {
    std::vector<char> list{'a', 'b', 'c'};
    std::set<int> seen;
    // With two indexes left to choose from, 200 draws make it all but certain that both turn up.
    for (int i = 0; i < 200; ++i) {
        int index = -1;
        char picked = ListExtentions::GetRandom(list, {1}, index);
        ASSERT_TRUE((picked == 'a' && index == 0) || (picked == 'c' && index == 2)) << picked << index;
        seen.insert(index);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 2}));
    int index = -1;
    char picked = ListExtentions::GetRandom(list, index);
    EXPECT_EQ(picked, list[static_cast<size_t>(index)]);
    EXPECT_THROW(ListExtentions::GetRandom(std::vector<int>{}), engine::Error);
    // Excluding every index leaves nothing to pick, which is an error just as an empty list is.
    EXPECT_THROW(ListExtentions::GetRandom(list, {0, 1, 2}), engine::Error);
}

namespace {
struct Sheep {
    int wool;
    // DeepClone calls this for each element that is not null.
    std::shared_ptr<Sheep> Clone() const { return std::make_shared<Sheep>(Sheep{wool}); }
};
}  // namespace

TEST(ListExtentions, CloneCopiesAndDeepCloneClonesEachElement) {
    std::vector<std::shared_ptr<Sheep>> flock{std::make_shared<Sheep>(Sheep{1}), nullptr};
    auto same = ListExtentions::Clone(flock);
    // The copied list shares its elements with the original: the pointers are equal.
    EXPECT_EQ(same[0], flock[0]);
    EXPECT_EQ(same.capacity(), 2u);
    auto deep = ListExtentions::DeepClone(flock);
    EXPECT_NE(deep[0], flock[0]);
    EXPECT_EQ(deep[0]->wool, 1);
    // A null element stays null and keeps its place.
    EXPECT_EQ(deep[1], nullptr);
}

TEST(TransformExtentions, SnapshotsTakeWorldOrLocalPoseAndTheChosenScale) {
    testing_support::TestWorld w;
    engine::GameObject* parent = w.world.CreateGameObject("parent");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    engine::GameObject* child = w.world.CreateGameObject("child");
    child->transform()->SetParent(parent->transform(), false);
    child->transform()->SetLocalPosition({1, 0, 0});
    const engine::Transform& t = *child->transform();

    // The parent's scale stretches the child's offset: 10 + 2 * 1 = 12.
    EXPECT_EQ(TransformExtentions::GetTransformData(t).Position(), (engine::Vector3{12, 0, 0}));
    // The plain snapshot pairs the world position with the local scale, which is still 1; the
    // lossy variant below includes the parent's scale and gives 2.
    EXPECT_EQ(TransformExtentions::GetTransformData(t).Scale(), (engine::Vector3{1, 1, 1}));
    EXPECT_EQ(TransformExtentions::GetLocalTransformData(t).Position(), (engine::Vector3{1, 0, 0}));
    EXPECT_EQ(TransformExtentions::GetTransformDataWithLossyScale(t).Scale(), (engine::Vector3{2, 2, 2}));
    auto local = TransformExtentions::GetLocalTransformDataWithDirection(t);
    EXPECT_EQ(local.Ray().origin(), (engine::Vector3{1, 0, 0}));
    EXPECT_EQ(local.Ray().direction(), t.forward());
    auto dirs = TransformExtentions::GetTransformDataWithDirectionsAndLossyScale(t);
    EXPECT_EQ(dirs.Up(), t.up());
    EXPECT_EQ(dirs.TransformData().Scale(), (engine::Vector3{2, 2, 2}));
}

TEST(ListExtentions, DespawnCachedListReturnsEveryElementToThePoolAndEmptiesTheList) {
    testing_support::TestWorld w;
    // The prefab is kept in the prototype scene, apart from the copies the pool spawns from it.
    engine::GameObject* prefab = w.world.CreateGameObject("Piece", w.world.prototypeScene());
    auto& pool = w.world.Module<engine::ObjectPool>();
    std::vector<engine::Transform*> cached{pool.Spawn(prefab->transform()), pool.Spawn(prefab->transform())};
    // The null entry must be skipped, not handed to the pool.
    std::vector<engine::Ref<engine::GameObject>> refs{pool.Spawn(prefab), nullptr};
    ListExtentions::DespawnCachedList(cached);
    ListExtentions::DespawnCachedList(refs);
    EXPECT_TRUE(cached.empty());
    EXPECT_TRUE(refs.empty());
    // Two transforms and one object were spawned before anything was returned, so they are three
    // separate copies, and all are idle now.
    EXPECT_EQ(pool.IdleCount(prefab), 3u);
}
