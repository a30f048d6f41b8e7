#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/content/FieldJson.h"
#include "engine/content/Template.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// The prototype's root is written as its template's path; its copy's root as the path "".
void RootAsPath(nlohmann::json& j, const std::string& templatePath) {
    if (j.is_object() && j.size() <= 3 && j.contains("template") && j["template"] == templatePath) {
        j.erase("template");
        j["ref"] = "";
    }
    if (j.is_structured())
        for (auto& e : j) RootAsPath(e, templatePath);
}

// Walks a prototype and its copy side by side (a copy keeps the order of children and components)
// and compares the declared fields of each pair of components, written as content would be:
// references inside each hierarchy as paths from its root, so a copy's remapped references read
// the same as the prototype's.
void CompareCopies(const Content& content, GameObject& original, GameObject& copy, GameObject& originalRoot,
                   GameObject& copyRoot, const std::string& templatePath, const std::string& where,
                   size_t& compared) {
    ASSERT_EQ(original.components().size(), copy.components().size()) << where;
    FieldWriter fromOriginal(&content, RefScope{&originalRoot});
    FieldWriter fromCopy(&content, RefScope{&copyRoot});
    for (size_t i = 0; i < original.components().size(); ++i) {
        Component& a = *original.components()[i];
        Component& b = *copy.components()[i];
        ASSERT_EQ(&a.Type(), &b.Type()) << where << ": component " << i;
        nlohmann::json written = fromOriginal.WriteFields(a);
        RootAsPath(written, templatePath);
        EXPECT_EQ(written, fromCopy.WriteFields(b))
            << where << ": the copy of " << a.Type().fullName << " differs in a declared field";
        ++compared;
    }
    const auto& originalChildren = original.transform()->children();
    const auto& copyChildren = copy.transform()->children();
    ASSERT_EQ(originalChildren.size(), copyChildren.size()) << where;
    for (size_t c = 0; c < originalChildren.size(); ++c)
        CompareCopies(content, *originalChildren[c]->gameObject(), *copyChildren[c]->gameObject(),
                      originalRoot, copyRoot, templatePath,
                      where + "/" + originalChildren[c]->gameObject()->name(), compared);
}

}  // namespace

// Components copy themselves by hand (a copy constructor each); a field left out of one would make
// every copy of that type differ from its template. Every shipped template is copied once and every
// declared field of every component compared with the template's.
TEST(ComponentCopies, EveryShippedTemplatesCopyHasEveryDeclaredFieldOfItsComponents) {
    testing_support::TestWorld tw;
    Content& content = Content::Of(tw.world);
    ASSERT_FALSE(content.root().empty());
    namespace fs = std::filesystem;
    std::vector<std::string> templates;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(content.root()) / "prefabs"))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            templates.push_back(fs::relative(entry.path(), content.root()).generic_string());
    // Data assets kept beside the templates ({"type", "fields"}) are not copied.
    std::erase_if(templates, [&](const std::string& path) {
        return content.ReadJson(path, path, "/").contains("type");
    });
    ASSERT_FALSE(templates.empty());
    // Copies go under an inactive object, so that nothing they run on waking (a canvas fitting the
    // screen, say) changes a field before it is compared.
    GameObject* holder = tw.world.CreateGameObject("holder");
    holder->SetActive(false);
    size_t compared = 0;
    for (const std::string& path : templates) {
        SCOPED_TRACE(path);
        std::shared_ptr<Template> t = content.LoadTemplate(path);
        ASSERT_TRUE(t && t->root()) << path << " does not load";
        GameObject* copy = t->Instantiate(holder->transform());
        ASSERT_TRUE(copy);
        CompareCopies(content, *t->root(), *copy, *t->root(), *copy, path, path, compared);
        tw.world.DestroyImmediate(copy);
    }
    EXPECT_GT(compared, templates.size());
}
