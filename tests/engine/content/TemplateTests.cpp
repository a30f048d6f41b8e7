/*
 * Exercises templates from JSON text to live objects: parsing builds one cached prototype that
 * sits in a separate scene and gets no calls, and instantiating copies it into the active scene
 * and runs them. The tests share the fixture's content loader and world, so a template loaded
 * twice in one test is the same object. Several tests compare a copy with its prototype, to show
 * that references, overrides and clicks stay on the right side. The rest cover nesting, variants,
 * templates made in code, refused files, and how the cache gives a template up.
 */
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "engine/content/Template.h"

using namespace engine;
using namespace content_tests;
using nlohmann::json;

namespace {
using TemplateTest = ContentTest;

// Takes a path of one or more steps, such as "Play/Label", relative to the given object. Gives
// null when nothing lies there, so a test can assert on the result before it uses it.
GameObject* Child(GameObject* go, const char* path) {
    Transform* t = go->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}
}  // namespace

TEST_F(TemplateTest, ParsesAPrototypeOnceThatIsNeverActive) {
    auto t = content.LoadTemplate("prefabs/Marker.json");
    ASSERT_TRUE(t) << LogText();
    // Comparing the shared pointers shows that the second load came from the cache and built no
    // second prototype.
    EXPECT_EQ(content.LoadTemplate("prefabs/Marker.json"), t);
    GameObject* proto = t->root();
    ASSERT_TRUE(proto);
    EXPECT_EQ(proto->scene(), world.prototypeScene());
    EXPECT_FALSE(proto->activeInHierarchy());
    // The object's own flag stays on although the hierarchy reads off. A copy carries that flag,
    // so it comes up active in the active scene without anyone switching it on.
    EXPECT_TRUE(proto->activeSelf());
    auto* m = proto->GetComponent<Marker>();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->id, 7);
    EXPECT_EQ(m->awakes, 0);
    EXPECT_EQ(proto->tag(), "Pickup");
    EXPECT_EQ(proto->layer(), 3);
    EXPECT_EQ(proto->transform()->localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(proto->transform()->localScale(), Vector3(2, 2, 2));
    // Two whole frames pass, to show that the prototype is outside the per-frame walk as well as
    // the creation calls.
    tw.Tick(2);
    EXPECT_EQ(m->awakes, 0);
    EXPECT_EQ(m->updates, 0);
    // Passing true includes inactive objects, so a null here means the search does not reach the
    // prototype scene at all.
    EXPECT_EQ(world.FindObjectOfType<Marker>(true), nullptr);
    EXPECT_EQ(world.FindWithTag("Pickup"), nullptr);
}

TEST_F(TemplateTest, InstantiateReturnsTheRootComponentAndRunsItsCalls) {
    auto t = content.LoadTemplate("prefabs/Marker.json");
    ASSERT_TRUE(t);
    Marker* m = Instantiate<Marker>(*t);
    ASSERT_TRUE(m);
    EXPECT_NE(m->gameObject(), t->root());
    EXPECT_EQ(m->gameObject()->scene(), world.activeScene());
    EXPECT_EQ(m->id, 7);
    EXPECT_EQ(m->awakes, 1);
    EXPECT_EQ(m->enables, 1);
    // Awake and OnEnable ran inside Instantiate; Start and the first Update wait for this frame.
    tw.Tick();
    EXPECT_EQ(m->starts, 1);
    EXPECT_EQ(m->updates, 1);  // components made by type name get their per-frame calls
    EXPECT_EQ(world.FindWithTag("Pickup"), m->gameObject());

    GameObject* parent = world.CreateGameObject("Parent");
    parent->transform()->SetPosition({10, 0, 0});
    // With false the prototype's position is taken as local to the parent: (10, 0, 0) plus (1, 2,
    // 3) gives (11, 2, 3).
    Marker* local = t->Instantiate<Marker>(parent->transform(), false);
    EXPECT_EQ(local->transform()->parent(), parent->transform());
    EXPECT_EQ(local->transform()->position(), Vector3(11, 2, 3));
    // With true the world position is kept, so under the same parent the copy stays at (1, 2, 3)
    // and its local x has to become -9.
    Marker* stays = t->Instantiate<Marker>(parent->transform(), true);
    EXPECT_EQ(stays->transform()->position(), Vector3(1, 2, 3));
    // An explicit position replaces the prototype's (1, 2, 3) instead of being added to it.
    Marker* placed = Instantiate<Marker>(*t, Vector3(0, 0, 5), math::Identity());
    EXPECT_EQ(placed->transform()->position(), Vector3(0, 0, 5));
    EXPECT_EQ(t->Instantiate<Clicker>(), nullptr);  // the root has none
}

TEST_F(TemplateTest, NestedTemplatesWithOverrides) {
    auto t = content.LoadTemplate("prefabs/Panel.json");
    ASSERT_TRUE(t) << LogText();
    GameObject* panel = t->root();
    GameObject* play = Child(panel, "Play");
    GameObject* quit = Child(panel, "Quit");
    ASSERT_TRUE(play && quit);
    // Overrides of the instance root and of objects inside it.
    EXPECT_EQ(play->GetComponent<Marker>()->id, 21);
    EXPECT_EQ(Child(play, "Label")->GetComponent<Marker>()->id, 22);
    EXPECT_EQ(play->transform()->localPosition(), Vector3(0, 1, 0));
    EXPECT_FALSE(quit->activeSelf());
    EXPECT_EQ(quit->tag(), "Exit");
    EXPECT_EQ(quit->GetComponent<Marker>()->id, 1);  // not overridden: the template's value
    ASSERT_TRUE(Child(quit, "QuitLabel"));
    EXPECT_EQ(Child(quit, "Extra")->GetComponent<Marker>()->id, 99);  // a child added to the instance
    // The nested template's own references point inside each instance.
    EXPECT_EQ(play->GetComponent<Marker>()->partner.get(), Child(play, "Label")->GetComponent<Marker>());
    // The link runs from label to button here, and it holds although this label is called
    // QuitLabel while the one under Play is called Label.
    EXPECT_EQ(Child(quit, "QuitLabel")->GetComponent<Marker>()->partner.get(), quit->GetComponent<Marker>());
    // The derived transform type and its fields.
    auto* wide = dynamic_cast<WideTransform*>(panel->transform());
    // The cast gives null for a plain Transform, so this must hold before the derived fields are
    // read.
    ASSERT_TRUE(wide);
    EXPECT_EQ(wide->size, Vector2(300, 200));
    EXPECT_EQ(wide->localPosition(), Vector3(0, 5, 0));
    // The template the nested one came from is cached once.
    EXPECT_TRUE(content.LoadTemplate("prefabs/Button.json"));
    EXPECT_EQ(Errors(), 0u) << LogText();
}

TEST_F(TemplateTest, InternalReferencesAreRemappedOnInstantiate) {
    auto t = content.LoadTemplate("prefabs/Panel.json");
    ASSERT_TRUE(t) << LogText();
    auto* e = t->Instantiate<Everything>();
    ASSERT_TRUE(e);
    GameObject* root = e->gameObject();
    GameObject* play = Child(root, "Play");
    GameObject* label = Child(root, "Play/Label");
    GameObject* quit = Child(root, "Quit");
    EXPECT_EQ(e->object.get(), play);
    EXPECT_EQ(e->xform.get(), label->transform());
    EXPECT_EQ(e->marker.get(), play->GetComponent<Marker>());
    // Has to stop the test on a wrong size, because the next lines index into the vector.
    ASSERT_EQ(e->markers.size(), 3u);
    EXPECT_EQ(e->markers[1].get(), label->GetComponent<Marker>());
    EXPECT_EQ(e->markers[2].get(), quit->GetComponent<Marker>());
    EXPECT_EQ(e->click.target.get(), play->GetComponent<Marker>());
    EXPECT_EQ(e->clicks[0].target.get(), quit->GetComponent<Clicker>());
    EXPECT_EQ(play->GetComponent<Marker>()->partner.get(), label->GetComponent<Marker>());
    // References out of the template (to another template's prototype, to assets) stay as they are.
    auto marker = content.LoadTemplate("prefabs/Marker.json");
    // Equal to the prototype itself, not to a copy of it: instantiating Panel does not instantiate
    // the templates it merely refers to.
    EXPECT_EQ(e->prefab.get(), marker->root());
    EXPECT_EQ(e->tpl, marker);
    EXPECT_EQ(e->settings, content.LoadAsset<Settings>("assets/Settings.json"));
    // Click targets call the remapped component.
    EXPECT_TRUE(e->click.Invoke());
    EXPECT_EQ(play->GetComponent<Marker>()->presses, 1);
    // The prototype's own counter stays at 0, so the click reached the copy and did not write
    // through to the shared template.
    EXPECT_EQ(t->root()->transform()->Find("Play")->gameObject()->GetComponent<Marker>()->presses, 0);
    EXPECT_TRUE(e->clicks[0].Invoke());
    EXPECT_EQ(quit->GetComponent<Clicker>()->clicks, 1);
}

TEST_F(TemplateTest, CreationCallsRunOnceAfterTheWholeCopyIsBuilt) {
    auto t = content.LoadTemplate("prefabs/Panel.json");
    ASSERT_TRUE(t);
    // This counter is shared by all the components that report to it, unlike the per-component
    // awakes checked further down.
    EXPECT_EQ(Calls::awakes, 0);  // parsing runs none
    auto* probe = t->Instantiate<Probe>();
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->awakes, 1);
    EXPECT_TRUE(probe->sawComplete);  // at Awake: children built, fields set, references remapped
    GameObject* root = probe->gameObject();
    EXPECT_EQ(Child(root, "Play")->GetComponent<Marker>()->awakes, 1);
    EXPECT_EQ(Child(root, "Play/Label")->GetComponent<Marker>()->enables, 1);
    // The inactive instance's objects are created but not awake.
    EXPECT_EQ(Child(root, "Quit")->GetComponent<Marker>()->awakes, 0);
    EXPECT_EQ(Calls::awakes, 3);  // probe, Play, Play/Label
    tw.Tick();
    EXPECT_EQ(Calls::awakes, 3);
    // Activation itself delivers the Awake held back since the copy was made; no frame is needed
    // in between.
    Child(root, "Quit")->SetActive(true);
    EXPECT_EQ(Child(root, "Quit")->GetComponent<Marker>()->awakes, 1);
}

// The variant replaces the name and the id (8 instead of 7) and inherits the position (1, 2, 3)
// from Marker. Its root stands alone in the prototype scene, with no parent left over from the
// nesting.
TEST_F(TemplateTest, AVariantIsATemplateOfATemplate) {
    auto v = content.LoadTemplate("prefabs/Variant.json");
    ASSERT_TRUE(v) << LogText();
    EXPECT_EQ(v->root()->name(), "Variant");
    EXPECT_EQ(v->root()->scene(), world.prototypeScene());
    EXPECT_EQ(v->root()->transform()->parent(), nullptr);
    EXPECT_EQ(v->root()->GetComponent<Marker>()->id, 8);
    EXPECT_EQ(v->root()->transform()->localPosition(), Vector3(1, 2, 3));
    // The base template still reads 7, so the override changed the variant's own copy only.
    EXPECT_EQ(content.LoadTemplate("prefabs/Marker.json")->root()->GetComponent<Marker>()->id, 7);
}

TEST_F(TemplateTest, TemplatesBuiltInCode) {
    // The extra pair of braces makes "components" and "children" arrays holding one object each.
    // The "partner" reference names Kid, which is described only later in the node, so references
    // cannot be resolved while the root's fields are first read.
    json node = {
        {"name", "Coded"},
        {"components",
         {{{"type", "tests.content.Marker"}, {"fields", {{"id", 5}, {"partner", {{"ref", "Kid"}}}}}}}},
        {"children", {{{"name", "Kid"}, {"components", {{{"type", "tests.content.Marker"}}}}}}}};
    auto t = content.AddTemplate("code/Coded.json", node);
    ASSERT_TRUE(t) << LogText();
    // AddTemplate fills the same cache that LoadTemplate looks in, so the path answers like that
    // of a file.
    EXPECT_EQ(content.LoadTemplate("code/Coded.json"), t);
    Marker* m = t->Instantiate<Marker>();
    EXPECT_EQ(m->id, 5);
    EXPECT_EQ(m->partner.get(), Child(m->gameObject(), "Kid")->GetComponent<Marker>());
    EXPECT_FALSE(content.AddTemplate("code/Coded.json", node));  // taken
}

TEST_F(TemplateTest, ATemplateThatContainsItselfIsRefused) {
    // Counted before the load, so anything half built when the cycle is found must be gone again
    // for the counts to match.
    size_t objects = world.objectCount();
    EXPECT_FALSE(content.LoadTemplate("bad/SelfContaining.json"));
    ASSERT_EQ(Errors(), 1u) << LogText();
    // The message gives the file, then the JSON pointer to the offending key: /children/0/template
    // is the "template" entry of the first child.
    EXPECT_TRUE(
        tw.log.Contains("bad/SelfContaining.json: /children/0/template: template 'bad/SelfContaining.json' "
                        "contains itself"))
        << LogText();
    EXPECT_EQ(world.objectCount(), objects);
    // A failed load leaves no entry behind in the cache.
    EXPECT_EQ(content.loadedTemplateCount(), 0u);
}

TEST_F(TemplateTest, DestroyingTheWorldTearsDownPrototypesAndInstances) {
    auto t = content.LoadTemplate("prefabs/Panel.json");
    t->Instantiate();
    // Drops only the test's handle; the cache holds another, so the prototype is still alive when
    // the world goes.
    t.reset();
    // The fixture's world goes away at the end of the test with both still there: nothing leaks
    // and nothing crashes (ASan checks the first).
}

// A template named by a TemplateReference is parsed when loaded, not with the asset naming it,
// and leaves the cache when released, unless someone else still holds it.
TEST_F(TemplateTest, ANamedTemplateLoadsWhenAskedAndLeavesTheCacheWhenReleased) {
    auto lazy = content.LoadAsset<LazyContent>("assets/Lazy.json");
    ASSERT_TRUE(lazy) << LogText();
    EXPECT_EQ(lazy->content.path, "prefabs/Marker.json");
    EXPECT_FALSE(lazy->content.Loaded());
    EXPECT_EQ(content.loadedTemplateCount(), 0u);

    std::shared_ptr<Template> t = lazy->content.Load(content);
    ASSERT_TRUE(t) << LogText();
    EXPECT_EQ(content.LoadTemplate("prefabs/Marker.json"), t);
    // A Ref does not keep its object alive and reads null once it is destroyed, which makes it a
    // probe for the prototype's end.
    Ref<GameObject> prototype(t->root());
    // The test's own handle has to go first, or Release would find the template still in use and
    // leave it cached.
    t.reset();
    lazy->content.Release(content);
    EXPECT_FALSE(lazy->content.Loaded());
    EXPECT_EQ(content.FindLoadedAsset("prefabs/Marker.json"), nullptr);
    EXPECT_FALSE(prototype);  // the prototype went with it

    // Held elsewhere, it stays cached: every load of the path is still the same template.
    std::shared_ptr<Template> held = lazy->content.Load(content);
    std::shared_ptr<Template> other = content.LoadTemplate("prefabs/Marker.json");
    lazy->content.Release(content);
    EXPECT_EQ(content.LoadTemplate("prefabs/Marker.json"), held);
    // With both handles gone only the cache holds the template, so the first ReleaseTemplate drops
    // it and returns true, and the second finds nothing and returns false.
    other.reset();
    held.reset();
    EXPECT_TRUE(content.ReleaseTemplate("prefabs/Marker.json"));
    EXPECT_FALSE(content.ReleaseTemplate("prefabs/Marker.json"));

    // A template made in code is held for good: nothing could read it again.
    TemplateReference made = content.AddTemplate("code/Made.json", json{{"name", "Made"}});
    made.Release(content);
    EXPECT_TRUE(made.Loaded());
    EXPECT_EQ(Errors(), 0u) << LogText();
}

TEST_F(TemplateTest, ANamedTemplateThatIsMissingFailsOnlyWhenLoaded) {
    auto lazy = content.LoadAsset<LazyContent>("assets/LazyMissing.json");
    // The asset loads without an error because the path it names is only stored, not looked up.
    ASSERT_TRUE(lazy) << LogText();
    EXPECT_EQ(Errors(), 0u);
    EXPECT_EQ(lazy->content.Load(content), nullptr);
    EXPECT_TRUE(tw.log.Contains(LogType::Error, "no file 'prefabs/NotThere.json' in the content root"));
    // The second message names the asset and the field holding the path, so the log shows who
    // asked for the missing file as well as which file it was.
    EXPECT_TRUE(tw.log.Contains(LogType::Error, "assets/LazyMissing.json: /fields/content/template"));
}
