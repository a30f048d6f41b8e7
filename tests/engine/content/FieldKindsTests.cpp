/*
 * Checks the table of operations that each field kind must supply: describing what is expected,
 * reading, writing, inspecting, copying, comparing and finding references. One test fills a sample
 * component with values away from the defaults, then runs the operations on it field by field next
 * to three more components of the same type. One of these stays untouched, one receives a copy and
 * one is read back from JSON. References are resolved after the reading loop, so the read-back
 * values are compared in a second loop. At the end a logging inspector confirms which rows get
 * drawn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "ContentFixture.h"
#include "engine/content/FieldJson.h"
#include "engine/core/FieldKinds.h"
#include "engine/core/World.h"

using namespace engine;
using namespace content_tests;
using nlohmann::json;

namespace {

// Notes which rows an inspect op drew; a read-only inspector, so nothing changes.
struct RowLog final : FieldVisitor, FieldInspector {
    // Labels in the order they were drawn, nested ones included.
    std::vector<std::string> rows;
    // Each described field is passed to its kind's inspect operation with this object as the
    // inspector, which then calls back one of the functions below. The result must be false
    // because nothing here edits a value.
    void Field(const char* name, void* value, const FieldType& type) override {
        EXPECT_FALSE(type.ops().inspect(*this, name, value, type)) << name;
    }
    // The false result means "not changed", which is what keeps the inspector read-only.
    bool Row(const char* label) {
        rows.emplace_back(label);
        return false;
    }
    bool Flag(const char* l, bool&) override { return Row(l); }
    bool Integer(const char* l, long long&) override { return Row(l); }
    bool Number(const char* l, float&) override { return Row(l); }
    bool Number(const char* l, double&) override { return Row(l); }
    void Text(const char* l, const std::string&) override { Row(l); }
    bool Choice(const char* l, long long&, const std::vector<std::pair<long long, const char*>>&) override {
        return Row(l);
    }
    bool Floats(const char* l, float*, int) override { return Row(l); }
    bool Degrees(const char* l, Vector3&) override { return Row(l); }
    bool Colour(const char* l, Color&) override { return Row(l); }
    void Link(const char* l, Object*) override { Row(l); }
    void Asset(const char* l, Object*) override { Row(l); }
    // Row returns false, so this returns true and the group counts as open; otherwise the rows
    // inside it would not be drawn or logged.
    bool BeginGroup(const char* l, const size_t*) override { return !Row(l); }
    void EndGroup() override {}
    void BeginElement(size_t) override {}
    void EndElement() override {}
    // Describes the nested struct to this same visitor, so its members go through Field again and
    // appear in the same list.
    bool Members(void* value, const FieldType& type) override {
        type.describe(value, *this);
        return false;
    }
};

// Every field of `e` set to something other than its default, references inside `root`.
void Fill(Everything& e, GameObject& root, Content& content) {
    // The root must already have a child "A" carrying a Marker and a Clicker: the result of Find
    // is used unchecked, and the references below are taken from that child.
    GameObject* a = root.transform()->Find("A")->gameObject();
    e.flag = true;
    e.number = 42;
    e.big = -7;
    e.speed = 0.1f;
    e.precise = 1.0 / 3.0;
    e.text = "text \"quoted\"";
    e.mood = Mood::Sleepy;
    e.v2 = {0.5f, -1};
    e.v3 = {1, 2, 3};
    e.rotation = math::Euler(10, 20, 30);
    e.color = Color(0.2f, 0.4f, 0.6f, 0.8f);
    e.numbers = {3, 1, 2};
    e.points = {{1, 1, 1}};
    e.words = {"x"};
    e.moods = {Mood::Angry};
    e.inner = {9, "nine"};
    e.inners = {{1, "one"}, {2, "two"}};
    e.object = a;
    e.xform = a->transform();
    e.marker = a->GetComponent<Marker>();
    // The null entry gives the list an empty reference to copy, write and compare as well.
    e.markers = {a->GetComponent<Marker>(), nullptr};
    e.settings = content.LoadAsset<Settings>("assets/Settings.json");
    e.tpl = content.LoadTemplate("prefabs/Marker.json");
    e.prefab = e.tpl->root();
    e.prefabMarker = e.tpl->root()->GetComponent<Marker>();
    e.click = {Ref<Object>(a->GetComponent<Clicker>()), "_Press"};
    e.clicks = {{Ref<Object>(a->GetComponent<Marker>()), "_Press"}};
}

struct FieldKinds : ContentTest {};

}  // namespace

// A kind missing from the table, missing an op or left without a sample field fails here; the
// sample component holds one field of every kind (and the special structs) away from its default.
TEST_F(FieldKinds, EveryKindReadsWritesInspectsCopiesAndCompares) {
    for (size_t k = 0; k < FieldType::kKindCount; ++k) {
        const FieldKindOps& ops = *kFieldKindOps[k];
        // The table is indexed by the kind's number, so an entry in the wrong place would run
        // another kind's operations on a field.
        EXPECT_EQ(static_cast<size_t>(ops.kind), k);
        EXPECT_TRUE(ops.expected && ops.read && ops.write && ops.inspect && ops.copy && ops.equal && ops.refs)
            << "kind " << k;
    }

    GameObject* root = world.CreateGameObject("Root");
    GameObject* a = world.CreateGameObject("A");
    a->transform()->SetParent(root->transform(), false);
    a->AddComponent<Marker>();
    a->AddComponent<Clicker>();
    // The source, the read-back and the copy share one hierarchy, so references compare equal.
    auto* src = root->AddComponent<Everything>();
    // Stays at its default values, as the contrast for the check that Fill really changed each
    // field.
    auto* fresh = root->AddComponent<Everything>();
    auto* read = root->AddComponent<Everything>();
    auto* copy = root->AddComponent<Everything>();
    Fill(*src, *root, content);

    RefScope scope;
    scope.root = root;
    FieldWriter writer(&content, scope);
    FieldReader reader(&content, "kinds.json");
    reader.AllowObjectRefs(true);
    reader.SetScope(scope);
    // The four components have the same type, so index i names the same field in each list.
    std::vector<DeclaredField> s = DeclaredFields(*src), f = DeclaredFields(*fresh),
                               r = DeclaredFields(*read), c = DeclaredFields(*copy);
    std::set<FieldType::Kind> seen;
    for (size_t i = 0; i < s.size(); ++i) {
        const FieldType& type = *s[i].type;
        const FieldKindOps& ops = type.ops();
        seen.insert(type.kind);
        // A list also vouches for the kind of its elements, since its operations have to handle
        // them.
        if (type.kind == FieldType::Kind::List) seen.insert(type.element->kind);
        SCOPED_TRACE(s[i].name);
        EXPECT_FALSE(ops.expected(type).empty());
        EXPECT_TRUE(ops.equal(s[i].value, s[i].value, type));
        // Fails if a new field was added to the sample component but not to Fill, or if the
        // comparison calls different values equal.
        EXPECT_FALSE(ops.equal(s[i].value, f[i].value, type));
        ops.copy(c[i].value, s[i].value, type);
        EXPECT_TRUE(ops.equal(c[i].value, s[i].value, type));
        // Passed through text, so the read operation sees what a saved file would give it.
        json j = json::parse(ops.write(writer, s[i].value, type).dump());
        ops.read(reader, r[i].value, type, j, JsonPointer("", s[i].name));
    }
    // Must come before the comparison loop: until this call, references to objects in the
    // hierarchy may still be waiting to be looked up.
    reader.ResolveRefs();
    for (size_t i = 0; i < s.size(); ++i) {
        const FieldType& type = *s[i].type;
        SCOPED_TRACE(s[i].name);
        // The absolute value is needed because a quaternion and its negative stand for the same
        // rotation; for unit quaternions a result near 1 means nearly equal rotations.
        if (type.kind == FieldType::Kind::Quaternion)  // Euler degrees move in the last float digit
            EXPECT_GT(std::abs(glm::dot(*static_cast<Quaternion*>(r[i].value), src->rotation)), 1 - 1e-6f);
        else
            EXPECT_TRUE(type.ops().equal(r[i].value, s[i].value, type));
    }
    for (size_t k = 0; k < FieldType::kKindCount; ++k)
        EXPECT_TRUE(seen.count(static_cast<FieldType::Kind>(k))) << "no sample field of kind " << k;

    // object, xform, marker, two markers, prefab, prefabMarker and the two click targets' targets.
    int refSlots = 0;
    // The lambda captures nothing and gets its counter through the untyped pointer passed as the
    // last argument.
    ForEachRefField(
        *src, [](void*, const FieldType&, void* n) { ++*static_cast<int*>(n); }, &refSlots);
    // Slots are counted, not live targets, so the null in markers counts too: 3 single links, 2
    // markers, 2 prefab links and 2 click targets make 9.
    EXPECT_EQ(refSlots, 9);

    RowLog rows;
    src->Describe(rows);
    // Labels such as "[2]" and "label" come from inside a list and a nested struct, so they show
    // that groups were opened. Of the lists filled above, just numbers has a third element.
    for (const char* name : {"flag", "big", "precise", "text", "mood", "v3", "rotation", "color", "numbers",
                             "[2]", "inner", "label", "object", "settings", "click"})
        EXPECT_NE(std::find(rows.rows.begin(), rows.rows.end(), name), rows.rows.end()) << name;
}
