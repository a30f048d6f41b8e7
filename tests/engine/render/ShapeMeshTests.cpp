// Built-in shapes joined into one mesh, as content declares them: the joined mesh must put each
// shape where a child transform would, keep the detail levels of the round ones, and a renderer of
// it draws once where its parts drew one renderer each.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/content/Content.h"
#include "engine/content/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/render/ShapeMesh.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Uses a temporary folder as the content root, so the paths in Write, in the JSON and in the error
// texts are all relative to it. Members are built in the order they are declared: content needs
// tw, and the constructor body needs both content and folder.
struct ShapeMeshTest : ::testing::Test {
    testing_support::TestWorld tw;
    testing_support::TempFolder folder;
    Content& content = Content::Of(tw.world);
    ShapeMeshTest() { content.SetRoot(folder.path.string()); }
    // Makes the parent folders first, since an output stream does not create them. The temporary
    // stream closes at the end of its statement, so the file can be loaded straight after.
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((folder.path / path).parent_path());
        std::ofstream(folder.path / path) << text;
    }
    // Joins the logged errors one to a line, so a test can search for a piece of text or compare
    // with an empty string. Entries pile up over a test; clear the log to look at one load alone.
    std::string Errors() const {
        std::string s;
        for (auto& e : tw.log.entries)
            if (e.type == LogType::Error) s += e.message + "\n";
        return s;
    }
};

// Angles are in degrees: the first test's 90 is a quarter turn.
ShapePart Part(const char* shape, Vector3 position, Vector3 euler, Vector3 scale) {
    return {shape, position, math::Euler(euler), scale};
}

// Matrices apply from right to left: scale, then turn, then move. With scale (1, 2, 1), a quarter
// turn about y and a move of 2 in x, a cube corner at height 0.5 ends at height 1, and the cube's
// far side at x = 2 + 0.5 = 2.5.
Matrix4 Placement(const ShapePart& p) {
    return glm::translate(Matrix4(1.0f), p.position) * glm::mat4_cast(p.rotation) * glm::scale(Matrix4(1.0f), p.scale);
}

// Counts a missing mesh as 0 triangles, so an absent detail level is never read through; whether
// it exists has to be checked separately.
size_t Triangles(const Mesh* m) { return m ? m->indices().size() / 3 : 0; }

}  // namespace

TEST_F(ShapeMeshTest, EachPartLiesWhereAChildTransformWouldPlaceIt) {
    ShapeMesh shapes;
    shapes.parts = {Part("Cube", {2, 0, 0}, {0, 90, 0}, {1, 2, 1}), Part("Sphere", {0, 1, 0}, {30, 0, 0}, {0.5f, 0.5f, 0.5f})};
    // The parts are set in code here, so the joined mesh is built by calling this by hand.
    shapes.OnValidate();
    const Mesh& joined = *shapes.mesh();
    // Parts lie end to end in list order, and these are where the current one begins. Indices
    // count from the start of the joined mesh: after a first part of 24 vertices, index 0 of the
    // next part would become 24.
    size_t start = 0, startIndex = 0;
    for (const ShapePart& p : shapes.parts) {
        SCOPED_TRACE(p.shape);
        const Mesh& shape = *Mesh::PrimitiveByName(p.shape);
        const Matrix4 m = Placement(p);
        // Under uneven scale, normals need the inverse transpose to stay square to the surface.
        // With scale (1, 2, 1) a normal along (1, 1, 0) turns to (1, 0.5, 0), where the plain
        // matrix would give (1, 2, 0).
        const glm::mat3 turn = glm::transpose(glm::inverse(glm::mat3(m)));
        ASSERT_LE(start + shape.vertices().size(), joined.vertices().size());
        for (size_t i = 0; i < shape.vertices().size(); ++i) {
            const Vector3 v = joined.vertices()[start + i], want = Vector3(m * Vector4(shape.vertices()[i], 1));
            EXPECT_NEAR(glm::distance(v, want), 0, 1e-5f);
            const Vector3 n = joined.normals()[start + i], wantN = glm::normalize(turn * shape.normals()[i]);
            EXPECT_NEAR(glm::distance(n, wantN), 0, 1e-5f);
        }
        // The part's triangles, on its own vertices.
        for (size_t k = 0; k < shape.indices().size(); ++k)
            EXPECT_EQ(joined.indices()[startIndex + k], shape.indices()[k] + start);
        start += shape.vertices().size();
        startIndex += shape.indices().size();
    }
    // The totals must match exactly, so no vertices are merged between parts and nothing is added
    // after the last one.
    EXPECT_EQ(joined.vertices().size(), start);
    EXPECT_EQ(joined.indices().size(), startIndex);
    EXPECT_EQ(joined.uvs().size(), start);
    ASSERT_EQ(joined.subMeshCount(), 1);
    // The turned cube is 2 high and 1 across; the sphere reaches 1.25 up.
    EXPECT_NEAR(joined.bounds().min().y, -1, 1e-5f);
    EXPECT_NEAR(joined.bounds().max().y, 1.25f, 1e-3f);  // a sphere of facets, turned
    // The cube reaches 2 + 0.5; the sphere, with radius 0.25 around x = 0, plays no part in this
    // bound.
    EXPECT_NEAR(joined.bounds().max().x, 2.5f, 1e-5f);
}

// A mirrored part would otherwise show its inside, and a part flattened to nothing has no inverse to
// turn its normals with.
TEST_F(ShapeMeshTest, MirroredAndFlattenedPartsKeepUnitNormalsAndFrontsOutside) {
    struct Case {
        const char* what;
        ShapePart part;
        bool solid;  ///< a flattened shape has no inside to face away from
    } cases[] = {
        {"plain", Part("Cube", {1, 0, 0}, {0, 30, 0}, {1, 2, 1}), true},
        {"mirrored", Part("Cube", {1, 0, 0}, {0, 30, 0}, {-1, 2, 1}), true},
        {"mirrored twice", Part("Cylinder", {}, {}, {-1, -1, 1}), true},
        {"flattened", Part("Sphere", {}, {0, 0, 20}, {1, 0, 1}), false},
    };
    // The sign of the scale's product decides the winding. For (-1, 2, 1) it is -2, so triangles
    // copied in their old order would face inwards and must be reversed; for (-1, -1, 1) it is 1,
    // and reversing them would be the mistake.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShapeMesh shapes;
        shapes.parts = {c.part};
        shapes.OnValidate();
        const Mesh& m = *shapes.mesh();
        ASSERT_EQ(m.normals().size(), m.vertices().size());
        for (const Vector3& n : m.normals()) EXPECT_NEAR(glm::length(n), 1, 1e-4f);
        if (!c.solid) continue;
        // Built-in shapes are centred on their origin, so a placed part has its centre at its
        // position, and outward is measured from there.
        const Vector3 centre = c.part.position;
        int wrong = 0, faces = 0;
        for (size_t i = 0; i + 2 < m.indices().size(); i += 3) {
            const auto& v = m.vertices();
            const auto& n = m.normals();
            uint32_t a = m.indices()[i], b = m.indices()[i + 1], d = m.indices()[i + 2];
            const Vector3 front = glm::cross(v[b] - v[a], v[d] - v[a]);
            if (glm::length(front) < 1e-9f) continue;  // flattened away
            // Feeds the failure message only. A face can add two to wrong, so wrong may exceed
            // this count.
            ++faces;
            if (glm::dot(front, n[a] + n[b] + n[d]) <= 0) ++wrong;
            if (glm::dot(front, (v[a] + v[b] + v[d]) / 3.0f - centre) <= 0) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << "of " << faces << " faces";
    }
}

TEST_F(ShapeMeshTest, RoundShapesKeepTheirDetailLevelsAndAJoinAgainLeavesTheDrawnMeshAlone) {
    struct Case {
        const char* what;
        std::vector<ShapePart> parts;
        // True when some part has smaller versions. With none, both lookups must give null and not
        // the full mesh again.
        bool reduced;
    } cases[] = {
        {"a sphere and a cube", {Part("Sphere", {}, {}, {1, 1, 1}), Part("Cube", {0, 2, 0}, {}, {1, 1, 1})}, true},
        {"cubes only", {Part("Cube", {}, {}, {1, 1, 1}), Part("Cube", {0, 2, 0}, {}, {1, 1, 1})}, false},
        {"no parts", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShapeMesh shapes;
        shapes.parts = c.parts;
        shapes.OnValidate();
        const Mesh& full = *shapes.mesh();
        // Detail levels are looked up from the joined mesh itself, not from the ShapeMesh, so code
        // that holds just the mesh can find them.
        const Mesh* medium = Mesh::MediumDetail(full);
        const Mesh* low = Mesh::LowDetail(full);
        EXPECT_EQ(medium != nullptr, c.reduced);
        EXPECT_EQ(low != nullptr, c.reduced);
        if (c.reduced) {
            EXPECT_LT(Triangles(medium), Triangles(&full));
            // Needs a strict drop at each step, so using one reduced mesh for both levels would
            // fail.
            EXPECT_LT(Triangles(low), Triangles(medium));
            // The cube has no smaller version: it is whole at every level.
            EXPECT_EQ(Triangles(low) - Triangles(Mesh::LowDetail(*Mesh::Primitive(PrimitiveType::Sphere))),
                      Triangles(Mesh::Primitive(PrimitiveType::Cube).get()));
        }
        // Holds on to the mesh across the rebuild. Joining again must make a new mesh and leave
        // this one unchanged, since a renderer may still hold it; the case with no parts shows
        // that even an empty list gives a mesh.
        auto drawn = shapes.mesh();
        const size_t vertices = drawn->vertices().size();
        shapes.parts.push_back(Part("Cube", {0, 5, 0}, {}, {1, 1, 1}));
        shapes.OnValidate();
        EXPECT_NE(shapes.mesh(), drawn);
        EXPECT_EQ(drawn->vertices().size(), vertices);
        EXPECT_GT(shapes.mesh()->vertices().size(), vertices);
    }
}

TEST_F(ShapeMeshTest, AFileWithAnUnknownShapeLoadsTheRestAndNamesThePart) {
    Write("meshes/Broken.json", R"({"type": "engine.ShapeMesh", "fields": {"parts": [
        {"shape": "Cube"}, {"shape": "Teapot", "position": [0, 1, 0]}]}})");
    auto shapes = content.LoadAsset<ShapeMesh>("meshes/Broken.json");
    ASSERT_NE(shapes, nullptr);
    // Parts are numbered from 0, so the second one is reported as part 1.
    EXPECT_NE(Errors().find("meshes/Broken.json: part 1: no built-in shape named 'Teapot'"), std::string::npos)
        << Errors();
    // The unknown part adds no vertices, and the cube before it is kept whole.
    EXPECT_EQ(shapes->mesh()->vertices().size(), Mesh::Primitive(PrimitiveType::Cube)->vertices().size());

    // A misspelt field is refused with its place in the file.
    Write("meshes/Misspelt.json", R"({"type": "engine.ShapeMesh", "fields": {"parts": [{"shape": "Cube", "sclae": [1, 1, 1]}]}})");
    // Drops the errors of the first load, so the checks below see those of the second alone.
    tw.log.entries.clear();
    // Stricter than for an unknown shape: a field name that does not exist fails the whole asset.
    EXPECT_EQ(content.LoadAsset<ShapeMesh>("meshes/Misspelt.json"), nullptr);
    EXPECT_NE(Errors().find("meshes/Misspelt.json"), std::string::npos) << Errors();
    EXPECT_NE(Errors().find("/fields/parts/0/sclae"), std::string::npos) << Errors();
}

TEST_F(ShapeMeshTest, ARendererOfJoinedShapesIsOneRendererAtEveryDistance) {
    Write("meshes/Piece.json", R"({"type": "engine.ShapeMesh", "fields": {"parts": [
        {"shape": "Cylinder", "scale": [1, 0.2, 1]}, {"shape": "Sphere", "position": [0.4, 0, 0], "scale": [0.5, 0.5, 0.5]}]}})");
    Write("materials/Plain.json", R"({"type": "engine.Material", "fields": {}})");
    Write("prefabs/Piece.json", R"({"name": "Piece", "components": [{"type": "engine.MeshRenderer", "fields": {
        "shapes": {"asset": "meshes/Piece.json"}, "materials": [{"asset": "materials/Plain.json"}]}}]})");
    // The template names the mesh and the material by path, so all three files are written before
    // this load.
    auto piece = content.LoadTemplate("prefabs/Piece.json");
    ASSERT_NE(piece, nullptr) << Errors();
    GameObject* go = piece->Instantiate();
    auto* renderer = go->GetComponent<MeshRenderer>();
    ASSERT_TRUE(renderer && renderer->shapes());
    // The renderer was given shapes and no mesh of its own, and must draw the very mesh that the
    // asset holds.
    EXPECT_EQ(renderer->mesh(), renderer->shapes()->mesh());
    GameObject::Create("Main Camera")->AddComponent<Camera>();
    const RenderModule& module = RenderModule::Of(tw.world);
    // Pairs a distance with the mesh expected there: full at 3, medium at 60, low at 300. A change
    // to the piece's size or to the rule for switching levels may call for other distances.
    struct Case {
        float distance;
        const Mesh* mesh;
    } cases[] = {
        {3, renderer->mesh().get()},
        {60, Mesh::MediumDetail(*renderer->mesh())},
        {300, Mesh::LowDetail(*renderer->mesh())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // The camera stays put, so moving the object along z is all that changes the detail level.
        go->transform()->SetPosition({0, 0, c.distance});
        // The frame is read after a tick, so that it reflects the new position and not the
        // previous case.
        tw.Tick();
        EXPECT_EQ(module.summary().renderersDrawn, 1);
        ASSERT_EQ(module.frame().batches.size(), 1u);
        // Compares addresses, so the batch must use the stored detail mesh itself. Two shapes
        // still give one batch with one instance, as they are one mesh.
        EXPECT_EQ(module.frame().batches[0]->mesh, c.mesh);
        EXPECT_EQ(module.frame().batches[0]->instances.size(), 1u);
    }
    // Covers the whole test, from the loads to the last tick.
    EXPECT_EQ(Errors(), "");
}
