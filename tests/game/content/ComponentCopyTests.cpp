#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/content/FieldJson.h"
#include "engine/content/Template.h"
#include "engine/core/Fresh.h"
#include "engine/core/GameObject.h"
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

// Authored members and runtime state side by side, as a component declares them.
class CopyProbe : public Component {
    ENGINE_OBJECT(CopyProbe, Component, "tests.CopyProbe")
public:
    static constexpr float kDelay = 0.5f;
    int count = 1;
    std::string label = "authored";
    std::vector<int> list;

    Fresh<int> hits;
    Fresh<int, -1> slot;
    Fresh<float, &kDelay> timer;
    Fresh<bool, true> dirty;
    Fresh<Ref<GameObject>> target;  // into the original's own tree
    Fresh<std::vector<int>, &WithCapacity<std::vector<int>, 8>> scratch;
    Fresh<std::function<void()>> callback;
    Fresh<std::unique_ptr<int>> owned;  // nothing could copy it
};

}  // namespace

// A copy takes the authored members whole and starts its runtime state as a new component would,
// from each member's declared initial value; the original keeps its own.
TEST(ComponentCopies, ACopyTakesTheAuthoredMembersAndStartsItsRuntimeStateAfresh) {
    testing_support::TestWorld tw;
    GameObject* original = tw.world.CreateGameObject("original");
    GameObject* child = tw.world.CreateGameObject("child");
    child->transform()->SetParent(original->transform());
    auto* probe = original->AddComponent<CopyProbe>();
    probe->count = 7;
    probe->label = "changed";
    probe->list = {1, 2, 3};
    probe->hits = 5;
    probe->slot = 3;
    probe->timer = 2;
    probe->dirty = false;
    probe->target = child;
    probe->scratch.push_back(4);
    probe->callback = [] {};
    probe->owned = std::make_unique<int>(9);

    CopyProbe* copy = tw.world.Instantiate(probe);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->count, 7);
    EXPECT_EQ(copy->label, "changed");
    EXPECT_EQ(copy->list, (std::vector<int>{1, 2, 3}));

    EXPECT_EQ(copy->hits, 0);
    EXPECT_EQ(copy->slot, -1);
    EXPECT_EQ(copy->timer, CopyProbe::kDelay);
    EXPECT_TRUE(copy->dirty);
    EXPECT_FALSE(copy->target);
    EXPECT_TRUE(copy->scratch.empty());
    EXPECT_GE(copy->scratch.capacity(), 8u);
    EXPECT_FALSE(copy->callback);
    EXPECT_FALSE(copy->owned);

    EXPECT_EQ(probe->hits, 5);
    EXPECT_EQ(probe->target.get(), child);
    ASSERT_TRUE(probe->owned);
    EXPECT_EQ(*probe->owned, 9);

    // Assigning one member to another is not a copy of the owner: it takes the value.
    copy->hits = probe->hits;
    copy->target = probe->target;
    EXPECT_EQ(copy->hits, 5);
    EXPECT_EQ(copy->target.get(), child);
}

// Templates are instantiated by copying: a component type whose copy constructor is deleted (a
// member that cannot be copied, not declared as runtime state) could not be instantiated at all.
TEST(ComponentCopies, EveryRegisteredComponentTypeCanBeCopied) {
    struct Tally {
        size_t components = 0;
        std::vector<std::string> uncopyable;
    } tally;
    TypeRegistry::ForEach(
        [](const TypeInfo& t, void* user) {
            auto& tally = *static_cast<Tally*>(user);
            if (!t.isComponent || !t.create) return;
            ++tally.components;
            if (!t.clone) tally.uncopyable.push_back(t.fullName);
        },
        &tally);
    EXPECT_GT(tally.components, 50u);
    EXPECT_TRUE(tally.uncopyable.empty())
        << "cannot be copied: " << ::testing::PrintToString(tally.uncopyable);
}

// A member that a copy leaves out would make every copy of that type differ from its template.
// Every shipped template is copied once and every declared field of every component compared with
// the template's.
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
