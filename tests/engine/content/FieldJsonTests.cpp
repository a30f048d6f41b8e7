/*
 * Checks how component fields are read from JSON and written back. Reading takes two steps:
 * ReadFields stores values and remembers references to objects, then ResolveRefs looks those up
 * inside the scope given by SetScope, so the scope must be set before resolving. The tests go
 * through value kinds one by one, then write a filled component, read it into a second hierarchy
 * and compare both the fields and the JSON. The last test feeds bad values through a helper and
 * expects messages that name the file and the JSON pointer of the fault.
 */
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "engine/content/FieldJson.h"
#include "engine/core/Error.h"
#include "engine/core/World.h"

using namespace engine;
using namespace content_tests;
using nlohmann::json;

namespace {
struct FieldJsonTest : ContentTest {
    // Reads `fields` into a fresh Everything on a fresh object; returns the message on failure.
    std::string ReadError(const json& fields) {
        // The name matters: several expected messages quote 'Probe' as the object that lacks a
        // component or method.
        GameObject* go = world.CreateGameObject("Probe");
        auto* e = go->AddComponent<Everything>();
        // The second argument is the name that error messages begin with; no file of that name is
        // opened here.
        FieldReader r(&content, "test.json");
        r.AllowObjectRefs(true);
        try {
            r.ReadFields(*e, fields, "/fields");
            RefScope scope;
            // With the probe itself as the root, an empty "ref" means the probe, and a path such
            // as "Nobody" is looked up below it.
            scope.root = go;
            r.SetScope(scope);
            r.ResolveRefs();
        } catch (const ContentError& err) {
            // Only ContentError is turned into text. Another exception type would escape and fail
            // the test, which keeps unexpected faults apart from the messages under test.
            return err.what();
        }
        // An empty string means that reading and resolving both succeeded.
        return {};
    }
};

// Compares by distance, below 0.001, because Euler angles that pass through a quaternion do not
// come back bit for bit.
bool Near(const Vector3& a, const Vector3& b) {
    return glm::length(a - b) < 1e-3f;
}
}  // namespace

// Covers plain values, lists, nested structs, assets and templates. There are no references to
// scene objects in the input, so the test ends without calling ResolveRefs; asset and template
// links are already set when ReadFields returns.
TEST_F(FieldJsonTest, ReadsEveryValueKind) {
    GameObject* go = world.CreateGameObject("Holder");
    auto* e = go->AddComponent<Everything>();
    FieldReader r(&content, "test.json");
    // Some values are chosen for their edges: 3000000000 is above 2147483647, the largest 32-bit
    // signed integer, the colour has three parts and no alpha, and each entry of "inners" names
    // just one of its two fields.
    json fields = json::parse(R"({
        "flag": true, "number": -12, "big": 3000000000, "speed": 2.5, "precise": 0.125, "text": "hi",
        "mood": "Angry", "v2": [1, 2], "v3": [1, 2, 3], "rotation": [0, 90, 0], "color": [1, 0.5, 0.25],
        "numbers": [1, 2, 3], "points": [[0, 0, 1], [0, 1, 0]], "words": ["a", "b"], "moods": ["Sleepy", "Calm"],
        "inner": {"count": 4, "label": "in"}, "inners": [{"count": 1}, {"label": "second"}],
        "settings": {"asset": "assets/Settings.json"}, "tpl": {"template": "prefabs/Marker.json"},
        "prefab": {"template": "prefabs/Marker.json"}, "prefabMarker": {"template": "prefabs/Marker.json"}
    })");
    r.ReadFields(*e, fields, "/fields");
    EXPECT_TRUE(e->flag);
    EXPECT_EQ(e->number, -12);
    EXPECT_EQ(e->big, 3000000000LL);
    EXPECT_FLOAT_EQ(e->speed, 2.5f);
    EXPECT_DOUBLE_EQ(e->precise, 0.125);
    EXPECT_EQ(e->text, "hi");
    EXPECT_EQ(e->mood, Mood::Angry);
    EXPECT_EQ(e->v2, Vector2(1, 2));
    EXPECT_EQ(e->v3, Vector3(1, 2, 3));
    EXPECT_TRUE(Near(math::EulerAngles(e->rotation), {0, 90, 0}));
    // A colour given as three numbers gets an alpha of 1.
    EXPECT_EQ(e->color, Color(1, 0.5f, 0.25f, 1));
    EXPECT_EQ(e->numbers, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(e->points.size(), 2u);
    EXPECT_EQ(e->points[1], Vector3(0, 1, 0));
    EXPECT_EQ(e->words, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(e->moods, (std::vector<Mood>{Mood::Sleepy, Mood::Calm}));
    EXPECT_EQ(e->inner.count, 4);
    EXPECT_EQ(e->inner.label, "in");
    ASSERT_EQ(e->inners.size(), 2u);
    EXPECT_EQ(e->inners[1].label, "second");
    ASSERT_TRUE(e->settings);
    EXPECT_FLOAT_EQ(e->settings->speed, 7.5f);
    ASSERT_TRUE(e->tpl);
    // The field points at the template's own root object, not at an instance made from it.
    EXPECT_EQ(e->prefab.get(), e->tpl->root());
    EXPECT_EQ(e->prefabMarker.get(), e->tpl->root()->GetComponent<Marker>());
    // Template objects live in the world's prototype scene, apart from the scenes being played.
    EXPECT_EQ(e->prefab->scene(), world.prototypeScene());
}

TEST_F(FieldJsonTest, ColoursAsHexAndWithAlpha) {
    GameObject* go = world.CreateGameObject("Holder");
    auto* e = go->AddComponent<Everything>();
    FieldReader r(&content, "test.json");
    r.ReadFields(*e, json{{"color", "#FF8000"}}, "");
    // Each pair of hex digits is divided by 255: FF gives 1, 80 is 128 and gives about 0.502, and
    // 00 gives 0. Without a fourth pair the alpha is 1.
    EXPECT_EQ(e->color, Color(1, 128 / 255.0f, 0, 1));
    r.ReadFields(*e, json{{"color", "#00000080"}}, "");
    // The fourth pair is the alpha, so 80 makes black at about half opacity.
    EXPECT_EQ(e->color, Color(0, 0, 0, 128 / 255.0f));
    r.ReadFields(*e, json{{"color", {0.1, 0.2, 0.3, 0.4}}}, "");
    EXPECT_EQ(e->color, Color(0.1f, 0.2f, 0.3f, 0.4f));
}

// Reading changes just the fields named in the JSON, so a file can override a few values and leave
// the rest of an existing component alone.
TEST_F(FieldJsonTest, FieldsNotNamedKeepTheirValues) {
    GameObject* go = world.CreateGameObject("Holder");
    auto* e = go->AddComponent<Everything>();
    e->number = 5;
    e->text = "kept";
    FieldReader r(&content, "test.json");
    r.ReadFields(*e, json{{"number", 6}}, "");
    EXPECT_EQ(e->number, 6);
    EXPECT_EQ(e->text, "kept");
}

TEST_F(FieldJsonTest, RoundTripThroughTheWriter) {
    // A small hierarchy with references inside it, written and read back into a second one.
    auto build = [&](const char* name) {
        GameObject* root = world.CreateGameObject(name);
        GameObject* a = world.CreateGameObject("A");
        // The names and nesting must be the same in both hierarchies, since references are written
        // as paths like "A/B" and looked up again in the other one.
        a->transform()->SetParent(root->transform(), false);
        a->AddComponent<Marker>()->id = 1;
        a->AddComponent<Clicker>();
        GameObject* b = world.CreateGameObject("B");
        b->transform()->SetParent(a->transform(), false);
        b->AddComponent<Marker>()->id = 2;
        return root->AddComponent<Everything>();
    };
    Everything* src = build("Src");
    GameObject* a = src->transform()->Find("A")->gameObject();
    GameObject* b = src->transform()->Find("A/B")->gameObject();
    src->flag = true;
    src->number = 42;
    src->big = -2000000000LL;  // FieldType::intGet reads an int: wider values are cut (core)
    // A float with no exact binary form. Widened to double it is about 0.10000000149, so the check
    // on the written value shows that the writer emits the short 0.1 instead.
    src->speed = 0.1f;
    src->precise = 1.0 / 3.0;
    // The quotes have to be escaped in the JSON text and restored on reading.
    src->text = "text \"quoted\"";
    src->mood = Mood::Sleepy;
    src->v2 = {0.5f, -1};
    src->v3 = {1, 2, 3};
    src->rotation = math::Euler(10, 20, 30);
    src->color = Color(0.2f, 0.4f, 0.6f, 0.8f);
    src->numbers = {3, 1, 2};
    src->points = {{1, 1, 1}};
    src->words = {"x"};
    src->moods = {Mood::Angry};
    src->inner = {9, "nine"};
    src->inners = {{1, "one"}, {2, "two"}};
    src->object = b;
    src->xform = a->transform();
    src->marker = b->GetComponent<Marker>();
    // The null at the end checks that an empty reference keeps its slot in the list and does not
    // shorten it.
    src->markers = {a->GetComponent<Marker>(), b->GetComponent<Marker>(), nullptr};
    src->settings = content.LoadAsset<Settings>("assets/Settings.json");
    src->tpl = content.LoadTemplate("prefabs/Marker.json");
    src->prefab = src->tpl->root();
    src->prefabMarker = src->tpl->root()->GetComponent<Marker>();
    // The two click targets sit on the same object A but on different components, with the same
    // method name, which decides what the writer must put in the JSON below.
    src->click = {Ref<Object>(a->GetComponent<Clicker>()), "_Press"};
    src->clicks = {{Ref<Object>(a->GetComponent<Marker>()), "_Press"}};

    RefScope srcScope;
    // Paths are written relative to this root, so B comes out as "A/B" with no mention of "Src".
    srcScope.root = src->gameObject();
    json written = FieldWriter(&content, srcScope).WriteFields(*src);
    EXPECT_EQ(written["object"], json({{"ref", "A/B"}}));
    EXPECT_EQ(written["speed"], json(0.1));
    EXPECT_EQ(written["mood"], "Sleepy");
    EXPECT_EQ(written["settings"], json({{"asset", "assets/Settings.json"}}));
    EXPECT_EQ(written["tpl"], json({{"template", "prefabs/Marker.json"}}));
    // The component is named here because "A" and "_Press" alone would lead to the Marker on that
    // object, not to the Clicker.
    EXPECT_EQ(written["click"],
              json({{"ref", "A"}, {"component", "tests.content.Clicker"}, {"method", "_Press"}}));
    // This target is that Marker, so path and method are enough and no component is written.
    EXPECT_EQ(written["clicks"][0], json({{"ref", "A"}, {"method", "_Press"}}));

    // A separate copy of the hierarchy, so a reference that wrongly led back to the source would
    // show up in the comparisons.
    Everything* dst = build("Dst");
    FieldReader r(&content, "roundtrip.json");
    r.AllowObjectRefs(true);
    // Going through text with dump and parse tests what a file would hold, including escapes and
    // number formatting, not just the JSON tree in memory.
    r.ReadFields(*dst, json::parse(written.dump()), "");
    RefScope dstScope;
    // The same relative paths now start from the second root and must find its own objects.
    dstScope.root = dst->gameObject();
    r.SetScope(dstScope);
    r.ResolveRefs();
    GameObject* da = dst->transform()->Find("A")->gameObject();
    GameObject* db = dst->transform()->Find("A/B")->gameObject();
    EXPECT_EQ(dst->flag, true);
    EXPECT_EQ(dst->number, 42);
    EXPECT_EQ(dst->big, -2000000000LL);
    // An exact comparison is right here: the written 0.1, read as a double and narrowed to float,
    // gives the same 0.1f again.
    EXPECT_EQ(dst->speed, 0.1f);
    EXPECT_DOUBLE_EQ(dst->precise, 1.0 / 3.0);
    EXPECT_EQ(dst->text, src->text);
    EXPECT_EQ(dst->mood, Mood::Sleepy);
    EXPECT_EQ(dst->v2, src->v2);
    EXPECT_EQ(dst->v3, src->v3);
    EXPECT_TRUE(Near(math::EulerAngles(dst->rotation), {10, 20, 30}));
    EXPECT_EQ(dst->color, src->color);
    EXPECT_EQ(dst->numbers, src->numbers);
    EXPECT_EQ(dst->points, src->points);
    EXPECT_EQ(dst->words, src->words);
    EXPECT_EQ(dst->moods, src->moods);
    EXPECT_EQ(dst->inner.label, "nine");
    ASSERT_EQ(dst->inners.size(), 2u);
    EXPECT_EQ(dst->inners[1].count, 2);
    // The expected object is B of the second hierarchy; links inside the root follow the copy.
    EXPECT_EQ(dst->object.get(), db);
    EXPECT_EQ(dst->xform.get(), da->transform());
    EXPECT_EQ(dst->marker.get(), db->GetComponent<Marker>());
    ASSERT_EQ(dst->markers.size(), 3u);
    EXPECT_EQ(dst->markers[0].get(), da->GetComponent<Marker>());
    EXPECT_EQ(dst->markers[2].get(), nullptr);
    EXPECT_EQ(dst->settings, src->settings);  // the same shared object
    EXPECT_EQ(dst->tpl, src->tpl);
    // Templates are shared, so unlike the links above this one must be the very object the source
    // points at.
    EXPECT_EQ(dst->prefab.get(), src->prefab.get());
    EXPECT_EQ(dst->prefabMarker.get(), src->prefabMarker.get());
    EXPECT_EQ(dst->click.target.get(), da->GetComponent<Clicker>());
    EXPECT_EQ(dst->clicks[0].target.get(), da->GetComponent<Marker>());
    // Written again, the same JSON (Euler angles aside, which move in the last float digit).
    json again = FieldWriter(&content, dstScope).WriteFields(*dst);
    // Removed from both sides, since dropping it from one would make the comparison fail for a
    // missing key.
    again.erase("rotation");
    written.erase("rotation");
    EXPECT_EQ(again, written);
}

// The JSON gives a method but no component. The object has both a Clicker and an Everything, and
// the resolver has to choose the one that offers the method.
TEST_F(FieldJsonTest, ClickTargetsPickTheComponentWithTheMethod) {
    GameObject* go = world.CreateGameObject("Root");
    go->AddComponent<Clicker>();
    auto* e = go->AddComponent<Everything>();
    FieldReader r(&content, "click.json");
    r.AllowObjectRefs(true);
    // An empty "ref" stands for the scope's root object itself.
    r.ReadFields(*e, json::parse(R"({"click": {"ref": "", "method": "_Press"}})"), "");
    RefScope scope;
    scope.root = go;
    r.SetScope(scope);
    r.ResolveRefs();
    EXPECT_EQ(e->click.target.get(), go->GetComponent<Clicker>());
    // Invoking proves that the target was bound to something callable, and the count on the next
    // line proves that the call reached it once.
    EXPECT_TRUE(e->click.Invoke());
    EXPECT_EQ(go->GetComponent<Clicker>()->clicks, 1);
}

TEST_F(FieldJsonTest, BadValuesNameTheFileAndThePointer) {
    // Pairs the JSON for the fields with text that must occur somewhere in the error. Some
    // messages are given just in part, so wording after that part can change without breaking a
    // case.
    struct Case {
        const char* fields;
        const char* message;
    };
    // Pointers go down to the exact fault: in [1, "two"] the bad element is index 1, hence
    // /fields/numbers/1. The value 1e39 is a valid double but exceeds the largest float, about
    // 3.4e38, so it is refused for a float field. Reference, asset and click cases check that the
    // pointer names the part at fault, such as /ref, /asset or /method, when that part can be
    // singled out.
    const Case cases[] = {
        {R"({"number": "x"})", "test.json: /fields/number: expected an integer, found a string"},
        {R"({"number": 1.5})", "test.json: /fields/number: expected an integer, found a number"},
        {R"({"speed": true})", "test.json: /fields/speed: expected a number, found a boolean"},
        {R"({"flag": 1})", "test.json: /fields/flag: expected true or false"},
        {R"({"text": 3})", "test.json: /fields/text: expected a string"},
        {R"({"mood": "Happy"})",
         "test.json: /fields/mood: unknown value 'Happy' (one of Calm, Angry, Sleepy)"},
        {R"({"mood": 2})", "test.json: /fields/mood: expected one of Calm, Angry, Sleepy, found a number"},
        {R"({"speed": 1e39})", "test.json: /fields/speed: expected a number between -3.4e38 and 3.4e38, found 1e+39"},
        {R"({"precise": "x"})", "test.json: /fields/precise: expected a number, found a string"},
        {R"({"v2": [1, "y"]})", "test.json: /fields/v2: expected [x, y], found a list"},
        {R"({"v3": [1, 2]})", "test.json: /fields/v3: expected [x, y, z]"},
        {R"({"rotation": [0, 0, 0, 1]})", "test.json: /fields/rotation: expected Euler degrees [x, y, z]"},
        {R"({"color": "#12345"})", "test.json: /fields/color: expected a colour"},
        {R"({"color": [1, 2]})", "test.json: /fields/color: expected a colour [r, g, b, a] or \"#RRGGBB(AA)\", found a list"},
        {R"({"numbers": 3})", "test.json: /fields/numbers: expected a list, found a number"},
        {R"({"numbers": [1, "two"]})", "test.json: /fields/numbers/1: expected an integer"},
        {R"({"inner": 3})", "test.json: /fields/inner: expected an object of fields, found a number"},
        {R"({"inner": {"nope": 1}})", "test.json: /fields/inner/nope: unknown field 'nope'"},
        {R"({"inners": [{}, {"count": "x"}]})", "test.json: /fields/inners/1/count: expected an integer"},
        {R"({"nope": 1})", "test.json: /fields/nope: unknown field 'nope' of tests.content.Everything"},
        {R"({"marker": "Child"})", "test.json: /fields/marker: expected {\"ref\": \"path\"}"},
        {R"({"marker": {"ref": "Nobody"}})",
         "test.json: /fields/marker/ref: no object 'Nobody' in this template"},
        {R"({"marker": {"ref": ""}})",
         "test.json: /fields/marker: 'Probe' has no tests.content.Marker component"},
        {R"({"marker": {"ref": "", "component": "tests.content.Clicker"}})",
         "test.json: /fields/marker/component: 'tests.content.Clicker' is not a tests.content.Marker"},
        {R"({"settings": "assets/Settings.json"})",
         "test.json: /fields/settings: expected {\"asset\": \"assets/X.json\"}"},
        {R"({"settings": {"asset": "assets/Nope.json"}})",
         "test.json: /fields/settings/asset: no file 'assets/Nope.json' in the content root"},
        {R"({"settings": {"asset": "/etc/passwd"}})",
         "test.json: /fields/settings/asset: '/etc/passwd' is an absolute path"},
        {R"({"settings": {"asset": "assets/../../x.json"}})",
         "test.json: /fields/settings/asset: 'assets/../../x.json' leaves the content root"},
        {R"({"prefab": {"template": "prefabs/Nope.json"}})",
         "test.json: /fields/prefab/template: no file 'prefabs/Nope.json'"},
        {R"({"click": {"ref": "", "method": "_Nope"}})",
         "test.json: /fields/click/method: no component of 'Probe' has an authored method '_Nope'"},
        {R"({"click": {"ref": ""}})", "test.json: /fields/click: a click target needs \"method\""},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh probe, so values stored before one failure cannot affect the
        // next.
        std::string got = ReadError(json::parse(c.fields));
        // A case that wrongly succeeds returns an empty string, which contains none of the
        // messages, so it fails here too.
        EXPECT_NE(got.find(c.message), std::string::npos) << "fields " << c.fields << "\n got: " << got;
    }
}
