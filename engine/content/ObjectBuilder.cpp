/*
 * Builds scene objects from the JSON nodes of one content file. BuildNode makes a plain object
 * with its transform and components, or passes a node with a "template" key to BuildInstance,
 * which instantiates the prototype and applies overrides; both then build their children
 * recursively. One FieldReader is shared by the whole build and collects references between
 * objects, while written_ collects what had fields read. Finish must follow once all nodes exist:
 * it resolves the references and then runs OnValidate.
 */
#include "engine/content/ObjectBuilder.h"

#include <fmt/format.h>

#include "engine/content/Content.h"
#include "engine/content/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

using nlohmann::json;

namespace engine {

ObjectBuilder::ObjectBuilder(World& world, Content& content, std::string file)
    : world_(world), content_(content), reader_(&content, std::move(file)) {
    // The reader starts out refusing "ref" paths; without this call every reference between
    // objects of the file would fail.
    reader_.AllowObjectRefs(true);
}

namespace {
// Returns a reference into `j` without copying, so the JSON must outlive its use.
const std::string& RequireString(FieldReader& r, const json& j, const std::string& pointer) {
    if (!j.is_string()) r.Fail(pointer, "expected a string");
    return j.get_ref<const std::string&>();
}
bool RequireBool(FieldReader& r, const json& j, const std::string& pointer) {
    if (!j.is_boolean()) r.Fail(pointer, "expected true or false");
    return j.get<bool>();
}
// Stricter than integers in component fields: 3.0 is refused here, while FieldReader::Integer
// accepts it.
int RequireInt(FieldReader& r, const json& j, const std::string& pointer) {
    if (!j.is_number_integer()) r.Fail(pointer, "expected an integer");
    return j.get<int>();
}
}  // namespace

// `parent` must not be null, because the new object's scene is taken from it.
GameObject* ObjectBuilder::BuildNode(const json& node, const std::string& pointer, Transform* parent) {
    if (!node.is_object()) reader_.Fail(pointer, "expected an object node");
    // Each level costs a stack frame here and in everything that walks the hierarchy later.
    if (depth_ >= ContentLimits::kMaxObjectDepth)
        reader_.Fail(pointer, fmt::format("objects nested deeper than {} levels of children", ContentLimits::kMaxObjectDepth));
    // A guard object, so the depth drops again on every way out: the normal return, the early
    // return for instances and an exception from Fail.
    struct Deeper {
        int& d;
        explicit Deeper(int& depth) : d(++depth) {}
        ~Deeper() { --d; }
    } deeper(depth_);
    if (node.contains("template")) return BuildInstance(node, pointer, parent);

    std::string name = "GameObject";
    if (auto it = node.find("name"); it != node.end())
        name = RequireString(reader_, *it, JsonPointer(pointer, "name"));
    GameObject* go = world_.CreateGameObject(name, parent->gameObject()->scene());
    go->transform()->SetParent(parent, false);

    // The transform comes first: components may read it in OnValidate.
    if (auto it = node.find("transformType"); it != node.end()) {
        std::string p = JsonPointer(pointer, "transformType");
        const std::string& typeName = RequireString(reader_, *it, p);
        const TypeInfo* info = TypeRegistry::Find(typeName);
        if (!info) reader_.Fail(p, "unknown transform type '" + typeName + "'");
        if (!info->IsA(Transform::StaticType()) || !info->create)
            reader_.Fail(p, "'" + typeName + "' is not a transform type that can be made");
        // The object already has a plain Transform, so only another type calls for a replacement.
        // This comes before any fields are read, because ReadTransform fills whichever transform
        // the object has at that moment.
        if (info != &Transform::StaticType()) go->ReplaceTransform(static_cast<Transform*>(info->create()));
    }
    // Keys come in the JSON library's sorted order, so "components" is handled before "transform".
    // The transform's values are still in place for the OnValidate calls, since those wait for
    // Finish.
    for (auto it = node.begin(); it != node.end(); ++it) {
        const std::string& key = it.key();
        std::string p = JsonPointer(pointer, key);
        // These are handled outside the loop: name and transform type before it, children after
        // it.
        if (key == "name" || key == "transformType" || key == "children") continue;
        if (key == "tag")
            go->SetTag(RequireString(reader_, *it, p));
        else if (key == "active")
            go->SetActive(RequireBool(reader_, *it, p));
        else if (key == "layer")
            go->SetLayer(RequireInt(reader_, *it, p));
        else if (key == "transform")
            ReadTransform(*go, *it, p);
        else if (key == "components") {
            if (!it->is_array()) reader_.Fail(p, "expected a list of components");
            for (size_t i = 0; i < it->size(); ++i) {
                const json& cj = (*it)[i];
                std::string cp = JsonPointer(p, i);
                if (!cj.is_object())
                    reader_.Fail(cp, "expected a component {\"type\": \"Full.Name\", \"fields\": {...}}");
                auto t = cj.find("type");
                if (t == cj.end()) reader_.Fail(cp, "a component needs \"type\"");
                std::string tp = JsonPointer(cp, "type");
                const std::string& typeName = RequireString(reader_, *t, tp);
                const TypeInfo* info = TypeRegistry::Find(typeName);
                if (!info) reader_.Fail(tp, "unknown component type '" + typeName + "'");
                if (!info->isComponent) reader_.Fail(tp, "'" + typeName + "' is not a component type");
                // An object's transform is replaced, not added, so a transform type in the
                // component list is turned away with a hint to the right key.
                if (info->IsA(Transform::StaticType()))
                    reader_.Fail(tp, "a transform type goes in the object's \"transformType\"");
                if (!info->create) reader_.Fail(tp, "'" + typeName + "' cannot be made (abstract)");
                auto* c = static_cast<Component*>(info->create());
                go->AddComponent(c);
                for (auto k = cj.begin(); k != cj.end(); ++k) {
                    std::string kp = JsonPointer(cp, k.key());
                    if (k.key() == "type") continue;
                    if (k.key() == "enabled")
                        c->SetEnabled(RequireBool(reader_, *k, kp));
                    else if (k.key() == "fields") {
                        reader_.ReadFields(*c, *k, kp);
                        // Only components with a "fields" key are recorded. One that gives just
                        // its type gets no OnValidate call from Finish.
                        written_.emplace_back(c);
                    } else
                        reader_.Fail(kp,
                                     "unknown key '" + k.key() + "' in a component (type, enabled, fields)");
                }
            }
        } else {
            reader_.Fail(
                p, "unknown key '" + key +
                       "' in an object (name, tag, active, layer, transformType, transform, components, "
                       "children, or template with overrides)");
        }
    }
    // Children come last, yet a component of this object may already refer to them, because its
    // "ref" paths are resolved only in Finish.
    if (auto it = node.find("children"); it != node.end())
        BuildChildren(*go, *it, JsonPointer(pointer, "children"));
    return go;
}

void ObjectBuilder::BuildChildren(GameObject& go, const json& children, const std::string& pointer) {
    if (!children.is_array()) reader_.Fail(pointer, "expected a list of child objects");
    for (size_t i = 0; i < children.size(); ++i)
        BuildNode(children[i], JsonPointer(pointer, i), go.transform());
}

void ObjectBuilder::ReadTransform(GameObject& go, const json& fields, const std::string& pointer) {
    reader_.ReadFields(*go.transform(), fields, pointer);
    written_.emplace_back(go.transform());
}

GameObject* ObjectBuilder::BuildInstance(const json& node, const std::string& pointer, Transform* parent) {
    std::string tp = JsonPointer(pointer, "template");
    const std::string& path = RequireString(reader_, node["template"], tp);
    // Properties such as "name" or "tag" are not accepted beside "template"; for an instance they
    // belong inside "overrides".
    for (auto it = node.begin(); it != node.end(); ++it)
        if (it.key() != "template" && it.key() != "overrides" && it.key() != "children")
            reader_.Fail(
                JsonPointer(pointer, it.key()),
                "unknown key '" + it.key() + "' in a template instance (template, overrides, children)");
    std::shared_ptr<Template> t = content_.RequireTemplate(path, reader_.file(), tp);
    GameObject* proto = t->root();
    if (!proto) reader_.Fail(tp, "the template has no prototype");
    GameObject* go = world_.Instantiate(*proto, parent, false);
    // Overrides run before the extra children are built, so their "objects" paths can only reach
    // objects that came with the template.
    if (auto it = node.find("overrides"); it != node.end())
        ApplyOverride(*go, *it, JsonPointer(pointer, "overrides"));
    if (auto it = node.find("children"); it != node.end())
        BuildChildren(*go, *it, JsonPointer(pointer, "children"));
    return go;
}

// Changes an object that already exists, and whatever is not named keeps the value from the
// template. Unlike in a plain node, "components" is an object keyed by type name, since it selects
// components and adds none.
void ObjectBuilder::ApplyOverride(GameObject& go, const json& ov, const std::string& pointer) {
    if (!ov.is_object()) reader_.Fail(pointer, "expected an object of overrides");
    for (auto it = ov.begin(); it != ov.end(); ++it) {
        const std::string& key = it.key();
        std::string p = JsonPointer(pointer, key);
        if (key == "name")
            go.SetName(RequireString(reader_, *it, p));
        else if (key == "tag")
            go.SetTag(RequireString(reader_, *it, p));
        else if (key == "active")
            go.SetActive(RequireBool(reader_, *it, p));
        else if (key == "layer")
            go.SetLayer(RequireInt(reader_, *it, p));
        else if (key == "transform")
            ReadTransform(go, *it, p);
        else if (key == "components") {
            if (!it->is_object()) reader_.Fail(p, "expected an object {\"Full.Type.Name\": {fields}}");
            for (auto c = it->begin(); c != it->end(); ++c) {
                std::string cp = JsonPointer(p, c.key());
                // "Type.Name" is the first such component, "Type.Name[1]" the second.
                std::string typeName = c.key();
                size_t index = 0;
                // For "Pkg.Door[1]", b is 8 and the size is 11, so one character from position 9
                // is parsed as index 1 and the name is cut to "Pkg.Door". Without brackets the
                // index stays 0.
                if (size_t b = typeName.find('['); b != std::string::npos && typeName.back() == ']') {
                    // stoul throws when there is no number, as in "[]", or when it is too large;
                    // both become a content error that names the key.
                    try {
                        index = std::stoul(typeName.substr(b + 1, typeName.size() - b - 2));
                    } catch (...) {
                        reader_.Fail(cp, "bad component index in '" + c.key() + "'");
                    }
                    typeName.resize(b);
                }
                const TypeInfo* info = TypeRegistry::Find(typeName);
                if (!info || !info->isComponent)
                    reader_.Fail(cp, "unknown component type '" + typeName + "'");
                Component* found = nullptr;
                size_t seen = 0;
                for (auto& comp : go.components())
                    if (comp->Type().IsA(*info) && seen++ == index) {
                        found = comp.get();
                        break;
                    }
                if (!found) reader_.Fail(cp, "'" + go.name() + "' has no component '" + c.key() + "'");
                reader_.ReadFields(*found, *c, cp);
                written_.emplace_back(found);
            }
        } else if (key == "objects") {
            if (!it->is_object()) reader_.Fail(p, "expected an object {\"Path/Below/Root\": {overrides}}");
            for (auto o = it->begin(); o != it->end(); ++o) {
                std::string op = JsonPointer(p, o.key());
                Transform* t = go.transform()->Find(o.key());
                if (o.key().empty() || !t)
                    reader_.Fail(op, "no object '" + o.key() + "' in the template instance");
                // Recurses with the found object as the new base, so "objects" inside these
                // overrides are relative to it and may go further down.
                ApplyOverride(*t->gameObject(), *o, op);
            }
        } else {
            reader_.Fail(p, "unknown key '" + key +
                                "' in overrides (name, tag, active, layer, transform, components, objects)");
        }
    }
}

// The order matters: references need the scope, and OnValidate must see them already set.
void ObjectBuilder::Finish(const RefScope& scope) {
    reader_.SetScope(scope);
    reader_.ResolveRefs();
    for (auto& r : written_)
        if (Object* o = r.get()) o->OnValidate();
    // Emptied so that a later Finish on the same builder does not validate these objects again.
    written_.clear();
}

}  // namespace engine
