/*
 * Checks the built-in shapes against a table of sizes, then meshes filled by hand. One winding
 * rule runs through it: for a triangle a, b, d the cross product of b - a and d - a points out of
 * the front. Changes are watched through version() on one mesh and the static changes() counter,
 * which are compared before and after a call and not with fixed numbers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <vector>

#include "engine/render/Mesh.h"

using namespace engine;

namespace {
struct PrimitiveCase {
    const char* name;
    // Full size along each axis, not half. A zero marks a flat shape and turns off the centre
    // check in the loop: for Plane, 10 * 0 * 10 is 0.
    Vector3 size;
};
const PrimitiveCase kPrimitives[] = {
    {"Cube", {1, 1, 1}},    {"Sphere", {1, 1, 1}}, {"Cylinder", {1, 2, 1}}, {"Capsule", {1, 2, 1}},
    {"Plane", {10, 0, 10}}, {"Quad", {1, 1, 0}},   {"Disc", {1, 0, 1}},
};
}  // namespace

TEST(Primitives, EachShapeHasItsSizeAndTrianglesThatFaceOutwards) {
    for (const PrimitiveCase& c : kPrimitives) {
        SCOPED_TRACE(c.name);
        auto mesh = Mesh::PrimitiveByName(c.name);
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->name(), c.name);
        Vector3 size = mesh->bounds().size();
        EXPECT_NEAR(size.x, c.size.x, 1e-4f);
        EXPECT_NEAR(size.y, c.size.y, 1e-4f);
        EXPECT_NEAR(size.z, c.size.z, 1e-4f);

        const auto& v = mesh->vertices();
        const auto& n = mesh->normals();
        ASSERT_EQ(n.size(), v.size());
        ASSERT_EQ(mesh->uvs().size(), v.size());
        EXPECT_TRUE(mesh->colors().empty()) << "built-in shapes draw in their material's colour alone";
        ASSERT_EQ(mesh->indices().size() % 3, 0u);
        ASSERT_GT(mesh->indices().size(), 0u);
        for (const Vector3& normal : n) EXPECT_NEAR(glm::length(normal), 1, 1e-4f);
        int wrong = 0;
        for (size_t i = 0; i < mesh->indices().size(); i += 3) {
            uint32_t a = mesh->indices()[i], b = mesh->indices()[i + 1], d = mesh->indices()[i + 2];
            // Ends the test before a bad index is used to read v and n.
            ASSERT_LT(std::max({a, b, d}), v.size());
            Vector3 front = glm::cross(v[b] - v[a], v[d] - v[a]);
            // Front side out: along the vertex normals, and away from the centre for closed shapes.
            if (glm::dot(front, n[a] + n[b] + n[d]) <= 0) ++wrong;
            // The triangle's middle serves as the outward direction because these solids are
            // convex around the origin. A triangle that fails both checks adds two to wrong.
            if (c.size.x * c.size.y * c.size.z > 0 && glm::dot(front, (v[a] + v[b] + v[d]) / 3.0f) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(Primitives, AreMadeOnceAndShared) {
    // Compares pointers, so an equal mesh built a second time would fail.
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Sphere), Mesh::Primitive(PrimitiveType::Sphere));
    EXPECT_EQ(Mesh::PrimitiveByName("Quad"), Mesh::Primitive(PrimitiveType::Quad));
    EXPECT_EQ(Mesh::PrimitiveByName("Teapot"), nullptr);
}

TEST(GeneratedMesh, ReuploadsAreSignalledAndNormalsFollowTheWinding) {
    Mesh m("strip");
    const Vector3 verts[] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}};
    // For 0, 1, 2 the edges are (0, 0, 1) and (1, 0, 0), whose cross product is (0, 1, 0). The
    // second triangle is wound to match; swapping two of its indices would spoil the normals at
    // the shared corners.
    const uint32_t tris[] = {0, 1, 2, 1, 3, 2};
    uint64_t v0 = m.version();
    m.SetVertices(verts);
    m.SetIndices(tris);
    m.RecalculateNormals();
    m.RecalculateBounds();
    EXPECT_GT(m.version(), v0);
    for (const Vector3& n : m.normals()) EXPECT_NEAR(n.y, 1, 1e-5f);  // clockwise seen from above: faces up
    // Setting the indices alone is enough to get one submesh that covers all 6.
    EXPECT_EQ(m.subMeshCount(), 1);
    EXPECT_EQ(m.subMeshes()[0].indexCount, 6u);
    EXPECT_NEAR(m.bounds().center.x, 0.5f, 1e-6f);
    EXPECT_NEAR(m.bounds().extents.z, 0.5f, 1e-6f);
}

TEST(GeneratedMesh, ColoursAreTheMeshsOwnCopyCountAsAChangeAndGoWithClear) {
    Mesh m("gradient");
    EXPECT_TRUE(m.colors().empty());
    std::vector<Color> colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 0.5f}};
    uint64_t version = m.version(), changes = Mesh::changes();
    m.SetColors(colors);
    EXPECT_GT(m.version(), version) << "a backend uploads again";
    EXPECT_GT(Mesh::changes(), changes);
    colors[0] = {1, 1, 1, 1};
    EXPECT_EQ(m.colors(), (std::vector<Color>{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 0.5f}}))
        << "the caller's list is copied, not kept";

    // Two colours fit where three were, so the list must be refilled in place with no new
    // allocation.
    const Color* storage = m.colors().data();
    m.SetColors(std::span<const Color>(colors).first(2));
    EXPECT_EQ(m.colors().size(), 2u);
    EXPECT_EQ(m.colors().data(), storage) << "a rebuilt mesh keeps its storage";

    // Read again because SetColors has moved it on; the old value would let Clear pass without
    // counting as a change.
    version = m.version();
    m.Clear();
    EXPECT_TRUE(m.colors().empty());
    EXPECT_GT(m.version(), version);
}
