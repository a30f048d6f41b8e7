/*
 * Pins down how renderers share one material, when they get a copy of their own, how named colours
 * map onto a material, and how both load from content. The fixture hands the same material pointer
 * to each renderer it builds, so a test writes through that pointer and reads the effect back
 * through the renderers. Order matters, because material() changes the renderer it is called on: a
 * later sharedMaterial() returns the copy and not the material that was assigned.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/content/Content.h"
#include "engine/content/Template.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::TestWorld;

namespace {
struct MaterialTest : ::testing::Test {
    TestWorld tw;
    std::shared_ptr<Material> hair = std::make_shared<Material>();

    // Assigns the pointer to hair and not a copy, so later writes through hair reach this renderer
    // until material() is called on it.
    MeshRenderer* Piece(const char* name) {
        auto* r = GameObject::Create(name)->AddComponent<MeshRenderer>();
        r->SetMesh(Mesh::Primitive(PrimitiveType::Cylinder));
        r->SetSharedMaterial(hair);
        return r;
    }
};
}  // namespace

TEST_F(MaterialTest, AChangeToASharedMaterialShowsOnEveryRendererThatSharesIt) {
    MeshRenderer* a = Piece("a");
    MeshRenderer* b = Piece("b");
    // Written after both renderers were set up, so a colour snapshot taken at assignment would
    // fail the checks below.
    hair->color = Color{1, 0, 0, 1};
    hair->SetColor("_EmissionColor", Color{0.5f, 0, 0, 1});
    for (MeshRenderer* r : {a, b}) {
        EXPECT_EQ(r->sharedMaterial().get(), hair.get());
        EXPECT_EQ(r->sharedMaterial()->color, (Color{1, 0, 0, 1}));
        EXPECT_EQ(r->sharedMaterial()->emissionColor, (Color{0.5f, 0, 0, 1}));
    }
}

TEST_F(MaterialTest, OwnMaterialIsACopyMadeOnceThatLeavesTheSharedOneAlone) {
    MeshRenderer* a = Piece("a");
    MeshRenderer* b = Piece("b");
    // Changed between the assignment and the first material() call, so the copy must take the
    // green of that moment and not the colour hair began with.
    hair->color = Color{0, 1, 0, 1};

    Material* own = a->material();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, hair.get());
    EXPECT_EQ(own->color, (Color{0, 1, 0, 1}));  // starts as the shared one looked
    EXPECT_EQ(a->material(), own);                // the same copy afterwards
    EXPECT_EQ(a->sharedMaterial().get(), own);    // and it is what the renderer draws with

    // Writes the copy's color field by name. Blue must reach neither hair nor b, which still
    // points at hair.
    own->SetColor("_Color", Color{0, 0, 1, 1});
    EXPECT_EQ(hair->color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(b->sharedMaterial()->color, (Color{0, 1, 0, 1}));

    // Handing it a shared material again drops the copy: the next call copies afresh.
    a->SetSharedMaterial(hair);
    EXPECT_EQ(a->sharedMaterial().get(), hair.get());
    // Checked against hair and by colour, not against own: once the renderer lets go of the first
    // copy, own may dangle and its address may be used again. Green here shows that the blue went
    // with the old copy.
    Material* second = a->material();
    EXPECT_NE(second, hair.get());
    EXPECT_EQ(second->color, (Color{0, 1, 0, 1}));
}

TEST_F(MaterialTest, ACopiedRendererSharesTheOriginalsMaterialsUntilItMakesItsOwn) {
    MeshRenderer* original = Piece("original");
    // Taken before the object is copied, so the new renderer has to pick up this material and not
    // hair.
    Material* originalOwn = original->material();
    GameObject* copy = tw.world.Instantiate(*original->gameObject());
    auto* r = copy->GetComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->sharedMaterial().get(), originalOwn);
    EXPECT_EQ(r->mesh(), original->mesh());
    // The material in use already belongs to one renderer, yet the second must still copy it, or
    // its edits would show on the original.
    Material* copyOwn = r->material();
    EXPECT_NE(copyOwn, originalOwn);
    EXPECT_EQ(original->material(), originalOwn);
}

TEST_F(MaterialTest, AMissingMaterialSlotIsReportedAndGivesNothing) {
    // No material is assigned, so slot 0 is empty. The getters return null, and the logged text
    // carries the object's name and the slot index.
    auto* r = GameObject::Create("bare")->AddComponent<MeshRenderer>();
    EXPECT_EQ(r->material(), nullptr);
    EXPECT_EQ(r->sharedMaterial(), nullptr);
    EXPECT_TRUE(tw.log.Contains(LogType::Error, "Renderer on 'bare' has no material 0"));
}

TEST(MaterialColors, NamedColorsReadAndWriteTheirOwnSlots) {
    Material m;
    m.SetColor("_Color", Color{0.1f, 0.2f, 0.3f, 1});
    m.SetColor("_EmissionColor", Color{2, 2, 0, 1});
    m.SetColor("_RimColor", Color{0, 0, 1, 0.5f});
    m.SetColor("_RimColor", Color{0, 1, 1, 0.5f});  // set again: the same slot

    EXPECT_EQ(m.color, (Color{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(m.emissionColor, (Color{2, 2, 0, 1}));
    EXPECT_EQ(m.GetColor("_Color"), m.color);
    EXPECT_EQ(m.GetColor("_EmissionColor"), m.emissionColor);
    EXPECT_EQ(m.GetColor("_RimColor"), (Color{0, 1, 1, 0.5f}));
    // The main and emission colours live in fields of their own, so just _RimColor takes a place
    // in the list, and setting it twice leaves 1 entry, not 2.
    EXPECT_EQ(m.colors.size(), 1u);

    EXPECT_FALSE(m.HasColor("_Missing"));
    // A missing name reads as clear, so only HasColor can tell it from a colour that was set to
    // clear.
    EXPECT_EQ(m.GetColor("_Missing"), Color::Clear());
    EXPECT_TRUE(m.HasColor("_EmissionColor"));
}

TEST(MaterialContent, RenderersAndMaterialsLoadFromContent) {
    TestWorld tw;
    namespace fs = std::filesystem;
    fs::path root = fs::path(testing::TempDir()) / "material_content";
    fs::create_directories(root / "materials");
    // The temporary stream closes at the end of this statement, so the file is complete before
    // content reads it.
    std::ofstream(root / "materials" / "Hair.json") << R"({
        "type": "engine.Material",
        "fields": {"color": [1, 0.5, 0, 1], "emissionColor": [0.2, 0.1, 0, 1], "renderMode": "Transparent",
                   "lit": false, "colors": [{"name": "_RimColor", "value": [0, 0, 1, 1]}]}
    })";
    Content& content = Content::Of(tw.world);
    content.SetRoot(root.string());
    // The template is passed in as parsed JSON and finds its material by path under the root. The
    // child's unknown mesh must not stop the load; it shows up only in the log.
    auto piece = content.AddTemplate("prefabs/Hair.json", nlohmann::json::parse(R"({
        "name": "Hair",
        "components": [{"type": "engine.MeshRenderer",
                        "fields": {"mesh": "Cylinder", "materials": [{"asset": "materials/Hair.json"}]}}],
        "children": [{"name": "Odd", "components": [{"type": "engine.MeshRenderer", "fields": {"mesh": "Teapot"}}]}]
    })"));
    ASSERT_NE(piece, nullptr);
    auto* a = piece->Instantiate<MeshRenderer>();
    auto* b = piece->Instantiate<MeshRenderer>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->mesh(), Mesh::Primitive(PrimitiveType::Cylinder));
    const auto& hair = a->sharedMaterial();
    ASSERT_NE(hair, nullptr);
    EXPECT_EQ(hair, b->sharedMaterial());  // one asset per path
    EXPECT_EQ(hair->color, (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(hair->GetColor("_EmissionColor"), (Color{0.2f, 0.1f, 0, 1}));
    EXPECT_EQ(hair->GetColor("_RimColor"), (Color{0, 0, 1, 1}));
    EXPECT_TRUE(hair->transparent());
    EXPECT_FALSE(hair->lit);
    EXPECT_TRUE(tw.log.Contains(LogType::Error, "MeshRenderer on 'Odd': no built-in mesh named 'Teapot'"));
    fs::remove_all(root);
}
