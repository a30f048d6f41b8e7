/*
 * Turns the declared fields of engine objects into JSON and back. Reading matches each JSON key to
 * a declared field and hands the value to the operations of its field type, with the reader passed
 * along for the kinds that need content or scene objects. Assets and templates load at once, while
 * paths to scene objects are queued and set by ResolveRefs, which needs the scope set and the
 * file's objects built first. Writing takes the reverse path and leaves out a component name when
 * the reader would pick the same component without it. Read errors are thrown as ContentError from
 * one place, Fail.
 */
#include "engine/content/FieldJson.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/content/ClickTarget.h"
#include "engine/content/Content.h"
#include "engine/content/ContentPath.h"
#include "engine/content/Template.h"
#include "engine/content/TemplateReference.h"
#include "engine/core/Error.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

using nlohmann::json;

namespace engine {

// ---------------------------------------------------------------- scope and messages

GameObject* RefScope::Find(std::string_view path) const {
    // A set root wins over the list of roots. The root's own name is not part of the path, so
    // "A/B" starts at its child A.
    if (root) {
        if (path.empty() || path == ".") return root;
        Transform* t = root->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    if (!roots || path.empty()) return nullptr;
    size_t slash = path.find('/');
    // Without a slash, substr(0, npos) is the whole path, so "Door" compares as it stands and
    // returns the root object itself.
    std::string_view first = path.substr(0, slash);
    for (GameObject* r : *roots) {
        // The first root with a matching name decides. If the rest of the path is not found below
        // it, a later root of the same name is not tried.
        if (r->name() != first) continue;
        if (slash == std::string_view::npos) return r;
        Transform* t = r->transform()->Find(path.substr(slash + 1));
        return t ? t->gameObject() : nullptr;
    }
    return nullptr;
}

bool RefScope::PathOf(const GameObject& go, std::string& path) const {
    std::vector<const GameObject*> chain;
    // The chain runs from the object upwards: chain[0] is `go` itself and the last entry is its
    // topmost ancestor.
    for (Transform* t = go.transform(); t; t = t->parent()) chain.push_back(t->gameObject());
    const GameObject* top = chain.back();
    path.clear();
    if (root) {
        auto it = std::find(chain.begin(), chain.end(), root);
        if (it == chain.end()) return false;
        // Steps back from the root towards `go` and leaves the root's own name out. With the chain
        // {C, B, Root} this gives "B/C"; when `go` is the root the loop does not run and the path
        // stays empty, which Find reads as the root.
        for (auto c = it; c != chain.begin();) {
            --c;
            if (!path.empty()) path += '/';
            path += (*c)->name();
        }
    } else if (roots) {
        if (std::find(roots->begin(), roots->end(), top) == roots->end()) return false;
        // In a scene the top object's name is part of the path, so the whole chain is written: {C,
        // B, A} gives "A/B/C".
        for (auto c = chain.rbegin(); c != chain.rend(); ++c) {
            if (!path.empty()) path += '/';
            path += (*c)->name();
        }
    } else {
        return false;
    }
    return Find(path) == &go;  // a duplicate name earlier in the hierarchy would hide it
}

// An empty pointer stands for the whole document and is shown as "/", so the middle part of the
// message is never blank.
std::string ContentMessage(std::string_view file, std::string_view pointer, std::string_view what) {
    std::string m(file);
    m += ": ";
    m += pointer.empty() ? std::string_view("/") : pointer;
    m += ": ";
    m += what;
    return m;
}

namespace {
// Records where each field lives rather than its value. The entries are valid only as long as the
// described object stays alive and in place.
struct FieldCollector : FieldVisitor {
    std::vector<DeclaredField> fields;
    void Field(const char* name, void* value, const FieldType& type) override {
        fields.push_back({name, value, &type});
    }
};

std::string Describe(const json& j) {
    switch (j.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float:
            return "a number";
        case json::value_t::string:
            return "a string";
        case json::value_t::array:
            return "a list";
        case json::value_t::object:
            return "an object";
        default:
            return "a value";
    }
}

std::string Expected(const FieldType& t, const json& j) {
    return "expected " + t.ops().expected(t) + ", found " + Describe(j);
}

// A JSON number that a float holds (beyond ±3.4e38 the conversion is undefined).
bool FitsFloat(const json& j) {
    return j.is_number() && std::abs(j.get<double>()) <= std::numeric_limits<float>::max();
}

// The shortest decimal that reads back as the same float: 0.1f is written 0.1, not 0.100000001.
json Short(float f) {
    // JSON has no notation for infinity or NaN, so a number has to take their place.
    if (!std::isfinite(f)) return 0.0;
    // fmt writes the shortest round-trip form too, and builds where to_chars has no floats (web).
    char buf[32];
    // format_to_n writes at most 31 characters and returns the position after the last one, which
    // leaves room for the terminator that strtod needs.
    auto r = fmt::format_to_n(buf, sizeof buf - 1, "{}", f);
    *r.out = '\0';
    // Parsing the short text as a double yields the double nearest to 0.1, which the JSON library
    // prints as 0.1. Widening the float directly would carry its rounding error into the file.
    return std::strtod(buf, nullptr);
}

// Field types are compared by address, so this relies on Get() handing out the same FieldType
// object each time.
bool IsClickTarget(const FieldType& t) {
    return &t == &FieldTypeOf<ClickTarget>::Get();
}

bool IsTemplateReference(const FieldType& t) {
    return &t == &FieldTypeOf<TemplateReference>::Get();
}

const TypeInfo& RefTarget(const FieldType& t) {
    return *t.target();
}

// An exact match, not IsA: a field declared as a derived type does not count as wanting the object
// itself.
bool WantsObjectItself(const TypeInfo& want) {
    return &want == &GameObject::StaticType() || &want == &Object::StaticType();
}
}  // namespace

// The returned entries point into `object`, so writing through them changes it. The move is
// spelled out because a member of a local is not moved implicitly on return.
std::vector<DeclaredField> DeclaredFields(Object& object) {
    FieldCollector c;
    object.Describe(c);
    return std::move(c.fields);
}

// ---------------------------------------------------------------- reading

FieldReader::FieldReader(Content* content, std::string file) : content_(content), file_(std::move(file)) {}

void FieldReader::Fail(const std::string& pointer, std::string_view what) const {
    throw ContentError(ContentMessage(file_, pointer, what));
}

// Walks the JSON keys rather than the declared fields. That leaves unnamed fields untouched and
// lets a misspelled name be reported with the list of known ones. The JSON library keeps object
// keys sorted, so values are applied in key order, not in file or declaration order, and those
// before a failing key are already written when it throws.
static void ReadDeclared(FieldReader& r, std::vector<DeclaredField>& declared, const json& fields,
                         const std::string& pointer, std::string_view typeName) {
    if (!fields.is_object()) r.Fail(pointer, "expected an object of fields, found " + Describe(fields));
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        std::string p = JsonPointer(pointer, it.key());
        const DeclaredField* f = nullptr;
        for (auto& d : declared)
            if (it.key() == d.name) {
                f = &d;
                break;
            }
        if (!f) {
            std::string known;
            for (auto& d : declared) known += (known.empty() ? "" : ", ") + std::string(d.name);
            r.Fail(p, "unknown field '" + it.key() + "' of " + std::string(typeName) +
                          (known.empty() ? " (it declares no fields)" : " (fields: " + known + ")"));
        }
        r.ReadValue(f->value, *f->type, it.value(), p);
    }
}

void FieldReader::ReadFields(Object& object, const json& fields, const std::string& pointer) {
    std::vector<DeclaredField> declared = DeclaredFields(object);
    ReadDeclared(*this, declared, fields, pointer, object.Type().fullName);
}

void FieldReader::ReadStruct(void* value, const FieldType& type, const json& j, const std::string& pointer) {
    // These two structs have their own JSON form, so they must be caught before the general case,
    // which would expect an object keyed by their declared fields.
    if (IsClickTarget(type)) return ReadClickTarget(value, j, pointer);
    if (IsTemplateReference(type)) return ReadTemplateReference(value, j, pointer);
    FieldCollector c;
    // The collected addresses point into the struct at `value`, so nested values are written in
    // place.
    type.describe(value, c);
    ReadDeclared(*this, c.fields, j, pointer, "this struct");
}

void FieldReader::ReadValue(void* value, const FieldType& type, const json& j, const std::string& pointer) {
    type.ops().read(*this, value, type, j, pointer);
}

void FieldReader::Mismatch(const FieldType& type, const json& j, const std::string& pointer) const {
    Fail(pointer, Expected(type, j));
}

bool FieldReader::Integer(const json& j, long long& out) const {
    if (j.is_number_integer()) {
        out = j.get<long long>();
        return true;
    }
    // A float counts as an integer only when it has no fraction: 3.0 gives 3, 3.5 is refused. The
    // 9.0e18 bound stays below the long long limit of about 9.22e18, so the cast is defined.
    if (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>() && std::abs(j.get<double>()) < 9.0e18) {
        out = static_cast<long long>(j.get<double>());
        return true;
    }
    return false;
}

bool FieldReader::Single(const json& j, float& out) const {
    if (!FitsFloat(j)) return false;
    out = j.get<float>();
    return true;
}

bool FieldReader::Real(const json& j, double& out) const {
    if (!j.is_number()) return false;
    out = j.get<double>();
    return true;
}

// Null clears the slot. Otherwise the value is an object with either "ref" or "template", plus an
// optional "component" that selects a component on the object found.
void FieldReader::ReadRef(void* slot, const FieldType& type, const json& j, const std::string& pointer) {
    if (j.is_null()) {
        type.refSet(slot, nullptr);
        return;
    }
    if (!j.is_object()) Fail(pointer, Expected(type, j));
    const json* ref = nullptr;
    const json* tpl = nullptr;
    const json* component = nullptr;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "ref")
            ref = &it.value();
        else if (it.key() == "template")
            tpl = &it.value();
        else if (it.key() == "component")
            component = &it.value();
        else
            Fail(JsonPointer(pointer, it.key()),
                 "unknown key '" + it.key() + "' in a reference (ref, template, component)");
    }
    // Both sides are equal when both keys are given or both are missing, so exactly one of them
    // gets past this line.
    if ((ref != nullptr) == (tpl != nullptr)) Fail(pointer, Expected(type, j));
    std::string comp;
    if (component) {
        if (!component->is_string()) Fail(JsonPointer(pointer, "component"), "expected a full type name");
        comp = component->get<std::string>();
    }
    if (ref) {
        if (!ref->is_string()) Fail(JsonPointer(pointer, "ref"), "expected a path, found " + Describe(*ref));
        if (!objectRefs_) Fail(JsonPointer(pointer, "ref"), "a data asset has no objects to refer to");
        // The object may not be built yet, so only the request is stored. The slot is kept as a
        // raw address and must stay valid until ResolveRefs writes through it.
        pending_.push_back({slot, &type, ref->get<std::string>(), comp, {}, pointer, false});
        return;
    }
    std::string tp = JsonPointer(pointer, "template");
    if (!tpl->is_string()) Fail(tp, "expected a content path, found " + Describe(*tpl));
    if (!content_) Fail(tp, "templates cannot be loaded here");
    std::shared_ptr<Template> t = content_->RequireTemplate(tpl->get<std::string>(), file_, tp);
    GameObject* root = t->root();
    if (!root) Fail(tp, "the template has no prototype");
    // The field ends up pointing at the template's prototype, or at a component on it; no instance
    // is made here.
    type.refSet(slot, Pick(*root, RefTarget(type), comp, pointer));
}

// Turns a found object into what the field can hold. A named component must exist on the object
// and fit the field's type; without a name, the field's type alone decides between the object
// itself and one of its components.
Object* FieldReader::Pick(GameObject& go, const TypeInfo& want, const std::string& component,
                          const std::string& pointer) const {
    if (!component.empty()) {
        const TypeInfo* info = TypeRegistry::Find(component);
        std::string cp = JsonPointer(pointer, "component");
        if (!info || !info->isComponent) Fail(cp, "unknown component type '" + component + "'");
        // A field of type Object takes any component type. A GameObject field gets past this check
        // too, so that the next one can refuse it with a clearer message.
        if (!info->IsA(want) && !WantsObjectItself(want))
            Fail(cp, "'" + component + "' is not a " + want.fullName);
        if (&want == &GameObject::StaticType()) Fail(cp, "the field refers to an object, not a component");
        Component* c = go.GetComponentOfType(*info);
        if (!c) Fail(cp, "'" + go.name() + "' has no " + component + " component");
        return c;
    }
    if (WantsObjectItself(want)) return &go;
    if (want.isComponent) {
        Component* c = go.GetComponentOfType(want);
        if (!c) Fail(pointer, "'" + go.name() + "' has no " + want.fullName + " component");
        return c;
    }
    Fail(pointer, "a reference to a " + want.fullName + " cannot point at a scene object");
}

void FieldReader::ReadAsset(void* slot, const FieldType& type, const json& j, const std::string& pointer,
                            bool leaveEmptyWhenBroken) {
    // With the flag set, any ContentError, even for a value of the wrong JSON type, empties the
    // slot and is logged while loading goes on. Other exceptions still pass through.
    if (!leaveEmptyWhenBroken) return ReadAssetOrFail(slot, type, j, pointer);
    try {
        ReadAssetOrFail(slot, type, j, pointer);
    } catch (const ContentError& e) {
        // What names it is still good: this asset stays empty and says why.
        type.assetSet(slot, nullptr);
        Log::Errorf("{}; left empty", e.what());
    }
}

void FieldReader::ReadAssetOrFail(void* slot, const FieldType& type, const json& j, const std::string& pointer) {
    if (j.is_null()) {
        type.assetSet(slot, nullptr);
        return;
    }
    const TypeInfo& want = *type.target();
    bool wantsTemplate = want.IsA(Template::StaticType());
    const char* key = wantsTemplate ? "template" : "asset";
    // Exactly one key is allowed, and which one depends on the field: a Template field refuses
    // {"asset": ...} and other asset fields refuse {"template": ...}.
    if (!j.is_object() || j.size() != 1 || !j.contains(key)) {
        if (wantsTemplate)
            Fail(pointer, "expected {\"template\": \"prefabs/X.json\"} or null, found " + Describe(j));
        Fail(pointer, Expected(type, j));
    }
    std::string p = JsonPointer(pointer, key);
    const json& path = j[key];
    if (!path.is_string()) Fail(p, "expected a content path, found " + Describe(path));
    if (!content_) Fail(p, "assets cannot be loaded here");
    if (wantsTemplate) {
        type.assetSet(slot, content_->RequireTemplate(path.get<std::string>(), file_, p));
        return;
    }
    type.assetSet(slot, content_->RequireAsset(path.get<std::string>(), want, file_, p));
}

void FieldReader::ReadTemplateReference(void* value, const json& j, const std::string& pointer) {
    auto& ref = *static_cast<TemplateReference*>(value);
    if (j.is_null()) {
        ref = TemplateReference{};
        return;
    }
    if (!j.is_object() || j.size() != 1 || !j.contains("template"))
        Fail(pointer, "expected {\"template\": \"prefabs/X.json\"} or null, found " + Describe(j));
    std::string p = JsonPointer(pointer, "template");
    const json& path = j["template"];
    if (!path.is_string()) Fail(p, "expected a content path, found " + Describe(path));
    if (!content_) Fail(p, "templates cannot be named here");
    // Only the path is checked now: the file is read (and resolved in the root) when it is used.
    std::string norm, why;
    if (!ContentPath::Normalize(path.get<std::string>(), norm, why)) Fail(p, why);
    // Starts from a fresh value so that nothing from an earlier reference survives next to the new
    // path.
    ref = TemplateReference{};
    ref.path = norm;
    ref.SetNamedAt(file_, p);
}

// Reads an object and a method name. The method is stored at once, but whether a component has it
// can only be checked in ResolveRefs, when the components exist.
void FieldReader::ReadClickTarget(void* value, const json& j, const std::string& pointer) {
    auto& ct = *static_cast<ClickTarget*>(value);
    if (j.is_null()) {
        ct = ClickTarget{};
        return;
    }
    if (!j.is_object())
        Fail(pointer,
             "expected a click target {\"ref\": \"path\", \"method\": \"_Name\"}, found " + Describe(j));
    std::string path, comp, method;
    bool hasRef = false, hasMethod = false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        std::string p = JsonPointer(pointer, it.key());
        if (!it.value().is_string()) Fail(p, "expected a string, found " + Describe(it.value()));
        if (it.key() == "ref")
            path = it.value().get<std::string>(), hasRef = true;
        else if (it.key() == "component")
            comp = it.value().get<std::string>();
        else if (it.key() == "method")
            method = it.value().get<std::string>(), hasMethod = true;
        else
            Fail(p, "unknown key '" + it.key() + "' in a click target (ref, component, method)");
    }
    if (!hasRef) Fail(pointer, "a click target needs \"ref\"");
    if (!hasMethod || method.empty()) Fail(pointer, "a click target needs \"method\"");
    if (!objectRefs_) Fail(JsonPointer(pointer, "ref"), "a data asset has no objects to refer to");
    ct.method = method;
    // Only the inner target is queued, as a plain Object reference. The true flag makes
    // ResolveRefs look for a component with this method instead of applying the usual type rules.
    pending_.push_back({&ct.target, &FieldTypeOf<Ref<Object>>::Get(), path, comp, method, pointer, true});
}

void FieldReader::ResolveRefs() {
    // The list is taken out first, so the reader has no pending references left even if one of
    // them fails and throws. The clear() is there because a moved-from vector has no guaranteed
    // content.
    std::vector<PendingRef> pending = std::move(pending_);
    pending_.clear();
    for (PendingRef& r : pending) {
        // Needs SetScope beforehand: an empty scope finds nothing, and the first reference would
        // fail.
        GameObject* go = scope_.Find(r.path);
        if (!go)
            Fail(JsonPointer(r.pointer, "ref"),
                 "no object '" + r.path + "' in this " + (scope_.root ? "template" : "scene"));
        if (!r.clickTarget) {
            r.type->refSet(r.slot, Pick(*go, RefTarget(*r.type), r.component, r.pointer));
            continue;
        }
        Object* target = nullptr;
        if (!r.component.empty()) {
            target = Pick(*go, Component::StaticType(), r.component, r.pointer);
            if (!FindMethod(*target, r.method))
                Fail(JsonPointer(r.pointer, "method"),
                     "'" + r.component + "' has no authored method '" + r.method + "'");
        } else {
            // Without a component name the first component in list order that has the method is
            // used. If two components both have "_Close", the second can only be reached by naming
            // its type in "component".
            for (auto& c : go->components())
                if (FindMethod(*c, r.method)) {
                    target = c.get();
                    break;
                }
            if (!target)
                Fail(JsonPointer(r.pointer, "method"),
                     "no component of '" + go->name() + "' has an authored method '" + r.method + "'");
        }
        r.type->refSet(r.slot, target);
    }
}

// ---------------------------------------------------------------- writing

json FieldWriter::WriteFields(Object& object) const {
    json out = json::object();
    for (DeclaredField& f : DeclaredFields(object)) out[f.name] = WriteValue(f.value, *f.type);
    return out;
}

// Accepts an object or a component on one; anything else becomes null. A template's prototype root
// is written by its content path before the scope is tried, and an object that neither can name
// also becomes null.
json FieldWriter::WriteTarget(Object* target, const TypeInfo& want) const {
    if (!target) return nullptr;
    GameObject* go = dynamic_cast<GameObject*>(target);
    auto* comp = dynamic_cast<Component*>(target);
    if (comp) go = comp->gameObject();
    if (!go) return nullptr;
    json out = json::object();
    std::string path;
    std::shared_ptr<Template> tpl;
    if (content_ && go->scene() == content_->world().prototypeScene()) tpl = content_->FindTemplateByRoot(go);
    if (tpl)
        out["template"] = tpl->path();
    else if (scope_.PathOf(*go, path))
        out["ref"] = path;
    else
        return nullptr;
    if (comp) {
        // This is what Pick would return without a "component" key. For an Object field that is
        // the object, so a component there always gets its type written; for a component field the
        // key is needed only if the lookup by type finds a different one.
        Object* byDefault = WantsObjectItself(want) ? static_cast<Object*>(go) : go->GetComponentOfType(want);
        if (byDefault != comp) out["component"] = comp->Type().fullName;
    }
    return out;
}

json FieldWriter::WriteValue(void* value, const FieldType& type) const {
    return type.ops().write(*this, value, type);
}

json FieldWriter::Single(float f) const {
    return Short(f);
}

json FieldWriter::Real(double d) const {
    return d;
}

json FieldWriter::WriteRef(const void* slot, const FieldType& type) const {
    return WriteTarget(type.refGet(slot), RefTarget(type));
}

json FieldWriter::WriteAsset(const void* slot, const FieldType& type) const {
    std::shared_ptr<Object> a = type.assetGet(slot);
    if (!a) return nullptr;
    // An asset the content cache has no path for, such as one made in code, cannot be named in a
    // file and is written as null, as is any asset when the writer has no content.
    const std::string* path = content_ ? content_->PathOf(*a) : nullptr;
    if (!path) return nullptr;
    return json{{dynamic_cast<Template*>(a.get()) ? "template" : "asset", *path}};
}

json FieldWriter::WriteStruct(const void* value, const FieldType& type) const {
    if (IsTemplateReference(type)) {
        auto& ref = *static_cast<const TemplateReference*>(value);
        return ref.path.empty() ? json(nullptr) : json{{"template", ref.path}};
    }
    if (IsClickTarget(type)) {
        auto& ct = *static_cast<const ClickTarget*>(value);
        json ref = WriteTarget(ct.target.get(), Object::StaticType());
        if (ref.is_null()) return nullptr;
        // WriteTarget applied the rules for Object fields, which always add the type of a
        // component target. Click targets have another default, the first component with the
        // method, so the key is dropped and decided again below.
        ref.erase("component");
        if (auto* c = dynamic_cast<Component*>(ct.target.get())) {
            Component* first = nullptr;
            for (auto& o : c->gameObject()->components())
                if (FindMethod(*o, ct.method)) {
                    first = o.get();
                    break;
                }
            // Mirrors the search in ResolveRefs: the type is written only if reading without it
            // would not arrive at this same component.
            if (first != c) ref["component"] = c->Type().fullName;
        }
        ref["method"] = ct.method;
        return ref;
    }
    FieldCollector c;
    // The same describe function serves reading and writing and takes a mutable pointer. The
    // collector itself only notes addresses.
    type.describe(const_cast<void*>(value), c);
    json out = json::object();
    for (auto& f : c.fields) out[f.name] = WriteValue(f.value, *f.type);
    return out;
}

}  // namespace engine
