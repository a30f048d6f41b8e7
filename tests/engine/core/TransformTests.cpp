/*
 * Checks the rotation order, the world pose under parents, sibling order, and the two things
 * derived from a pose: the world matrix and the pose stamp with its watcher. Poses are written
 * through the Transform calls, or by copying fields, and read back as world values to compare with
 * results worked out by hand or from scratch. In the matrix and stamp tests the cases run in order
 * on the same transforms, so each starts from the pose the one before left; moving or removing a
 * case can change what the later ones prove.
 */
#include <gtest/gtest.h>

#include "engine/pool/ValueFields.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(TransformTest, EulerRoundTripsAndAppliesZThenXThenY) {
    struct Case {
        Vector3 euler;
    } cases[] = {{{0, 0, 0}}, {{10, 20, 30}}, {{45, 270, 5}}, {{300, 90.5f, 180}}, {{0, 359, 0}}};
    for (auto& c : cases) {
        // The angles may come back as other numbers for the same turn, so the rotations are
        // compared, not the angles.
        Vector3 back = math::EulerAngles(math::Euler(c.euler));
        Quaternion a = math::Euler(c.euler), b = math::Euler(back);
        // q and -q are the same rotation, so a dot product of -1 is as good a match as 1.
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
    }
    // Yaw of 90 turns forward (z) to right (x).
    ExpectNear(math::Euler(0, 90, 0) * Vector3(0, 0, 1), {1, 0, 0});
    // Z is applied before X before Y.
    Quaternion q = math::Euler(90, 90, 0);
    // The turn about x takes (0,0,1) to (0,-1,0), which the turn about y leaves alone. In the
    // other order the result would be (1,0,0), so this tells the two orders apart.
    ExpectNear(q * Vector3(0, 0, 1), math::Euler(0, 90, 0) * (math::Euler(90, 0, 0) * Vector3(0, 0, 1)));
}

TEST(TransformTest, WorldPoseFollowsParentAndSetParentKeepsOrResetsIt) {
    testing_support::TestWorld tw;
    GameObject* parent = GameObject::Create("p");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetEulerAngles({0, 90, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    GameObject* child = GameObject::Create("c");
    child->transform()->SetPosition({10, 0, 5});

    child->transform()->SetParent(parent->transform(), true);
    ExpectNear(child->transform()->position(), {10, 0, 5});
    // The child is 5 along world z from the parent. Undoing the yaw of 90 makes that -5 along x,
    // and undoing the scale of 2 makes it -2.5.
    ExpectNear(child->transform()->localPosition(), {-2.5f, 0, 0});
    ExpectNear(child->transform()->lossyScale(), {1, 1, 1});

    parent->transform()->SetPosition({0, 1, 0});
    // The parent moved by (-10, 1, 0), and the child moves by the same amount.
    ExpectNear(child->transform()->position(), {0, 1, 5});

    GameObject* other = GameObject::Create("o");
    other->transform()->SetLocalPosition({1, 0, 0});
    other->transform()->SetParent(parent->transform(), false);
    ExpectNear(other->transform()->localPosition(), {1, 0, 0});
    // The local (1,0,0) is doubled by the scale, turned to (0,0,-2) by the yaw, then added to the
    // parent's (0,1,0).
    ExpectNear(other->transform()->position(), {0, 1, -2});
}

TEST(TransformTest, SiblingOrderAndCycleRefusal) {
    testing_support::TestWorld tw;
    GameObject* p = GameObject::Create("p");
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    a->transform()->SetParent(p->transform());
    b->transform()->SetParent(p->transform());
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 0);
    a->transform()->SetAsLastSibling();
    EXPECT_EQ(p->transform()->GetChild(1), a->transform());
    EXPECT_EQ(p->transform()->Find("b"), b->transform());
    // a is already a child of p, so this would close a loop. The call is refused with a logged
    // error and p stays a root.
    p->transform()->SetParent(a->transform());
    EXPECT_EQ(p->transform()->parent(), nullptr);
    EXPECT_TRUE(tw.log.Contains(LogType::Error, "descendant"));
}

// The stamp, and a watcher's note: a watched transform tells exactly when its stamp changed.
// The child's matrix is kept from its own rotation and scale between changes of them: after every
// way they can be written it must be the one worked out from scratch.
TEST(TransformTest, WorldMatrixFollowsEveryWriteOfRotationAndScale) {
    testing_support::TestWorld tw;
    Transform* parent = GameObject::Create("p")->transform();
    Transform* child = GameObject::Create("c")->transform();
    child->SetParent(parent, false);
    // Gives the field copy below a scale and a rotation the child does not have, so a matrix kept
    // from before the copy would show.
    Transform* source = GameObject::Create("s")->transform();
    source->SetLocalScale({3, 1, 2});
    source->SetLocalEulerAngles({0, 0, 40});
    std::vector<ValueFieldSlot> scratch;
    struct Case {
        const char* what;
        std::function<void()> apply;
    } cases[] = {
        {"own rotation", [&] { child->SetLocalEulerAngles({10, 20, 30}); }},
        {"own scale", [&] { child->SetLocalScale({1, 2, 3}); }},
        {"world rotation", [&] { child->SetRotation(math::Euler(0, 45, 0)); }},
        {"parent moves and turns", [&] {
             parent->SetLocalPosition({5, 0, 1});
             parent->SetLocalEulerAngles({0, 90, 0});
         }},
        {"fields copied, as a pool resets a copy", [&] {
             CopyValueFields(*source, *child, scratch);
             // Comes after the copy, so that it sees the new values.
             child->OnValidate();
         }},
        {"a rotation that turns back", [&] { child->Rotate({0, 0, -40}); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        (void)child->localToWorldMatrix();  // keeps what it made
        k.apply();
        // Read from right to left: scale, then rotation, then translation. It uses only the
        // child's local values, so it owes nothing to a matrix the child has kept.
        const Matrix4 local = glm::translate(Matrix4(1.0f), child->localPosition()) *
                              glm::mat4_cast(child->localRotation()) * glm::scale(Matrix4(1.0f), child->localScale());
        const Matrix4 expected = parent->localToWorldMatrix() * local;
        // glm stores matrices by column, so the first index is the column.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_NEAR(child->localToWorldMatrix()[c][r], expected[c][r], 1e-5f);
    }
}

TEST(TransformTest, PoseStampChangesWithAnyChangeToTheWorldPoseAndOnlyThen) {
    testing_support::TestWorld tw;
    Transform* grand = GameObject::Create("g")->transform();
    Transform* parent = GameObject::Create("p")->transform();
    Transform* child = GameObject::Create("c")->transform();
    Transform* elsewhere = GameObject::Create("e")->transform();
    parent->SetParent(grand, false);
    child->SetParent(parent, false);
    PoseWatch watch;
    // One place for each watched transform; the child is given index 0 below.
    watch.noted.assign(1, 0);
    child->SetPoseWatch(&watch, 0);
    struct Case {
        const char* what;
        // A plain function pointer cannot capture, so the transforms are passed in.
        void (*apply)(Transform& grand, Transform& parent, Transform& child, Transform& elsewhere);
        bool changes;
    } cases[] = {
        {"own position", [](Transform&, Transform&, Transform& c, Transform&) { c.SetLocalPosition({1, 2, 3}); }, true},
        {"own rotation", [](Transform&, Transform&, Transform& c, Transform&) { c.SetEulerAngles({0, 10, 0}); }, true},
        {"own scale", [](Transform&, Transform&, Transform& c, Transform&) { c.SetLocalScale({2, 2, 2}); }, true},
        {"parent moves", [](Transform&, Transform& p, Transform&, Transform&) { p.Translate({0, 1, 0}); }, true},
        {"grandparent turns", [](Transform& g, Transform&, Transform&, Transform&) { g.Rotate({0, 0, 5}); }, true},
        {"twice between reads", [](Transform& g, Transform& p, Transform&, Transform&) {
             // Nothing is read between the two moves, yet the child must be noted once, not twice.
             p.SetLocalPosition({4, 0, 0});
             g.SetLocalPosition({0, 0, 4});
         }, true},
        {"new parent", [](Transform&, Transform& p, Transform& c, Transform& e) {
             // The child ends up in the pose it began with, but it had another one on the way, so
             // this counts as a change.
             c.SetParent(&e, false);
             c.SetParent(&p, false);
         }, true},
        {"reads only", [](Transform&, Transform&, Transform& c, Transform&) {
             (void)c.position();
             (void)c.rotation();
         }, false},
        {"another object", [](Transform&, Transform&, Transform&, Transform& e) { e.SetLocalPosition({9, 9, 9}); }, false},
        {"the pose it has, written again", [](Transform&, Transform& p, Transform& c, Transform&) {
             c.SetLocalPosition(c.localPosition());
             c.SetLocalRotation(c.localRotation());
             c.SetLocalScale(c.localScale());
             p.SetLocalPosition(p.localPosition());
         }, false},
        {"to the origin", [](Transform&, Transform&, Transform& c, Transform&) { c.SetLocalPosition({0, 0, 0}); }, true},
        {"zero of the other sign", [](Transform&, Transform&, Transform& c, Transform&) { c.SetLocalPosition({-0.0f, 0, 0}); }, true},
    };
    // The last two cases belong together: the first leaves the child at (0,0,0), the second writes
    // -0.0 to x. The two zeros compare equal with ==, but the write must still count as a change.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        uint64_t before = child->poseStamp();
        watch.moved.clear();
        // Reset together with moved, so that each case begins as if the child had not been noted
        // yet.
        watch.noted[0] = 0;
        k.apply(*grand, *parent, *child, *elsewhere);
        EXPECT_EQ(watch.moved.size(), k.changes ? 1u : 0u) << "noted once, however often it changed";
        EXPECT_EQ(child->poseStamp() != before, k.changes);
    }
    // A new transform never shows a number an old one had, and starts unwatched.
    uint64_t last = child->poseStamp();
    GameObject* copy = tw.world.Instantiate(*child->gameObject());
    // Greater, not just different: stamps keep growing from one transform to the next, so a number
    // remembered from an old transform cannot match a new one.
    EXPECT_GT(copy->transform()->poseStamp(), last);
    EXPECT_EQ(copy->transform()->poseWatch(), nullptr);

    // A transform swapped for another keeps its watcher, which hears of the new pose.
    watch.moved.clear();
    watch.noted[0] = 0;
    // Fetched before the swap, because child must not be used once its transform has been
    // replaced.
    GameObject* holder = child->gameObject();
    holder->ReplaceTransform(new Transform());
    Transform* swapped = holder->transform();
    EXPECT_EQ(swapped->poseWatch(), &watch);
    EXPECT_EQ(watch.moved.size(), 1u);
    // Watching a stale transform notes it at once: its next change would go unseen.
    watch.moved.clear();
    watch.noted[0] = 0;
    // The move below happens while nobody watches, so the note expected at the end can come only
    // from setting the watch again.
    swapped->SetPoseWatch(nullptr, -1);
    swapped->SetLocalPosition({5, 5, 5});
    swapped->SetPoseWatch(&watch, 0);
    EXPECT_EQ(watch.moved.size(), 1u);
}
