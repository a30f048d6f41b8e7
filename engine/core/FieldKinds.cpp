/*
 * Gives each field kind its behaviour: one FieldKindOps constant per kind reads and writes JSON,
 * draws the inspector row, copies, compares and walks references. Callers pass an untyped pointer
 * with its FieldType, and the entry either casts to a fixed C++ type or goes through the accessors
 * held in that FieldType. Lists, and structs when copied or compared, call the ops of their
 * element or member types, so nested values recurse through the same table. Number formats, error
 * reports and references are left to the FieldJsonIn, FieldJsonOut and FieldInspector passed in.
 * The table at the end must stand in Kind order, which is checked at compile time.
 */
#include "engine/core/FieldKinds.h"

#include "engine/core/Log.h"

#include <cstdio>
#include <iterator>

namespace engine {

using nlohmann::json;
using K = FieldType::Kind;

// Works character by character, so the '~' that an escape adds is not escaped again. Parent "/x"
// with key "a/b~c" gives "/x/a~1b~0c".
std::string JsonPointer(std::string_view parent, std::string_view key) {
    std::string p(parent);
    p += '/';
    for (char c : key) {
        if (c == '~')
            p += "~0";
        else if (c == '/')
            p += "~1";
        else
            p += c;
    }
    return p;
}

// Digits need no escaping: parent "/items" with index 3 gives "/items/3".
std::string JsonPointer(std::string_view parent, size_t index) {
    return std::string(parent) + '/' + std::to_string(index);
}

namespace {

// Flattens a struct value into the address and type of each declared field, in the order describe
// visits them, so that two values can be walked side by side. The entries point into the value and
// at its field types, so the list must not outlive either.
struct Members : FieldVisitor {
    struct Member {
        void* value;
        const FieldType* type;
    };
    std::vector<Member> list;
    // The list is already constructed when describe starts calling Field from here. The const is
    // dropped because describe takes a plain void*; kStruct's copy and equal only read through a
    // list made from a const value.
    Members(const void* value, const FieldType& type) { type.describe(const_cast<void*>(value), *this); }
    void Field(const char*, void* value, const FieldType& type) override { list.push_back({value, &type}); }
};

// Unchecked: the caller must know that a T really lives at this address. The kind of the entry is
// what vouches for it.
template <class T>
const T& As(const void* p) {
    return *static_cast<const T*>(p);
}

template <class T>
T& As(void* p) {
    return *static_cast<T*>(p);
}

// The unused FieldType gives this the signature of FieldKindOps::copy, so it can stand in the
// table directly.
template <class T>
void CopyAs(void* to, const void* from, const FieldType&) {
    As<T>(to) = As<T>(from);
}

// Uses T's own ==. For float and double that means 0.0 equals -0.0, and a NaN differs even from
// itself.
template <class T>
bool EqualAs(const void* a, const void* b, const FieldType&) {
    return As<T>(a) == As<T>(b);
}

// ---- scalars

void NoRefs(void*, const FieldType&, const RefWalk&) {}

// Wants exactly n elements. A wrong size fails before anything is written, but a bad element
// leaves the earlier ones in `out`, so callers read into a local array and assign the field only
// on success.
bool ReadFloats(const FieldJsonIn& in, const json& j, float* out, size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!in.Single(j[i], out[i])) return false;
    return true;
}

// Each number goes through Single, so the output format decides how a float is written. The order
// matches ReadFloats.
json WriteFloats(const FieldJsonOut& out, const float* f, size_t n) {
    json a = json::array();
    for (size_t i = 0; i < n; ++i) a.push_back(out.Single(f[i]));
    return a;
}

// Returns -1 for anything but a hex digit, which ParseHexColor tests by sign. For example, 'c'
// gives 'c' - 'a' + 10 = 12.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseHexColor(const std::string& s, Color& c) {
    // Checked first, so that s[0] and both digits of each pair below are in range.
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    // The last value is the alpha used when the string has only three pairs.
    float v[4] = {0, 0, 0, 1};
    // Seven characters make (7 - 1) / 2 = 3 pairs and nine make 4, so v is never overrun.
    for (size_t i = 0; i < (s.size() - 1) / 2; ++i) {
        int hi = HexDigit(s[1 + 2 * i]), lo = HexDigit(s[2 + 2 * i]);
        if (hi < 0 || lo < 0) return false;
        v[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    c = Color(v[0], v[1], v[2], v[3]);
    return true;
}

// Joins the names in entry order for messages: two entries A and B give "A, B". The separator goes
// before each name but the first.
std::string EnumNames(const FieldType& t) {
    std::string names;
    for (auto& [v, n] : *t.enumEntries) names += (names.empty() ? "" : ", ") + std::string(n);
    return names;
}

constexpr FieldKindOps kBool{
    .kind = K::Bool,
    .expected = [](const FieldType&) -> std::string { return "true or false"; },
    .plainValue = true,
    .read =
        [](FieldJsonIn& in, void* value, const FieldType& type, const json& j, const std::string& pointer) {
            // Mismatch does not return, here or in the readers below, so the line after it sees
            // only a value of the right shape. A 0 or 1 is not taken as a boolean.
            if (!j.is_boolean()) in.Mismatch(type, j, pointer);
            As<bool>(value) = j.get<bool>();
        },
    .write = [](const FieldJsonOut&, const void* value, const FieldType&) -> json { return As<bool>(value); },
    .inspect = [](FieldInspector& ui, const char* label, void* value,
                  const FieldType&) { return ui.Flag(label, As<bool>(value)); },
    .copy = CopyAs<bool>,
    .equal = EqualAs<bool>,
    .mayHoldRefs = false,
    .refs = NoRefs,
};

// The value travels as a long long through the type's intGet and intSet, also when copied or
// compared, so this entry never needs the field's actual integer type.
constexpr FieldKindOps kInt{
    .kind = K::Int,
    .expected = [](const FieldType&) -> std::string { return "an integer"; },
    .plainValue = true,
    .read =
        [](FieldJsonIn& in, void* value, const FieldType& type, const json& j, const std::string& pointer) {
            // Read into a local first: the field is set only once Integer has accepted the value.
            long long v = 0;
            if (!in.Integer(j, v)) in.Mismatch(type, j, pointer);
            type.intSet(value, v);
        },
    .write = [](const FieldJsonOut&, const void* value, const FieldType& type) -> json {
        return type.intGet(value);
    },
    .inspect =
        [](FieldInspector& ui, const char* label, void* value, const FieldType& type) {
            // The widget edits a copy, and the field is written back only when an edit is
            // reported.
            long long x = type.intGet(value);
            if (!ui.Integer(label, x)) return false;
            type.intSet(value, x);
            return true;
        },
    .copy = [](void* to, const void* from, const FieldType& type) { type.intSet(to, type.intGet(from)); },
    .equal = [](const void* a, const void* b,
                const FieldType& type) { return type.intGet(a) == type.intGet(b); },
    .mayHoldRefs = false,
    .refs = NoRefs,
};

constexpr FieldKindOps kFloat{
    .kind = K::Float,
    .expected = [](const FieldType&) -> std::string { return "a number"; },
    .plainValue = true,
    .read =
        [](FieldJsonIn& in, void* value, const FieldType& type, const json& j, const std::string& pointer) {
            if (in.Single(j, As<float>(value))) return;
            // Single turned the value down. If it is still a JSON number, the message names the
            // float range; anything else is reported as the wrong shape.
            if (j.is_number())
                in.Fail(pointer, "expected a number between -3.4e38 and 3.4e38, found " + j.dump());
            in.Mismatch(type, j, pointer);
        },
    .write = [](const FieldJsonOut& out, const void* value,
                const FieldType&) { return out.Single(As<float>(value)); },
    .inspect = [](FieldInspector& ui, const char* label, void* value,
                  const FieldType&) { return ui.Number(label, As<float>(value)); },
    .copy = CopyAs<float>,
    .equal = EqualAs<float>,
    .mayHoldRefs = false,
    .refs = NoRefs,
};

constexpr FieldKindOps kDouble{
    .kind = K::Double,
    .expected = [](const FieldType&) -> std::string { return "a number"; },
    .plainValue = true,
    .read =
        [](FieldJsonIn& in, void* value, const FieldType& type, const json& j, const std::string& pointer) {
            // Unlike kFloat, there is no separate message for a number that Real refuses.
            if (!in.Real(j, As<double>(value))) in.Mismatch(type, j, pointer);
        },
    .write = [](const FieldJsonOut& out, const void* value,
                const FieldType&) { return out.Real(As<double>(value)); },
    .inspect = [](FieldInspector& ui, const char* label, void* value,
                  const FieldType&) { return ui.Number(label, As<double>(value)); },
    .copy = CopyAs<double>,
    .equal = EqualAs<double>,
    .mayHoldRefs = false,
    .refs = NoRefs,
};

// Not a plain value, because a string may own heap memory; copying goes through std::string's
// assignment.
constexpr FieldKindOps kString{
    .kind = K::String,
    .expected = [](const FieldType&) -> std::string { return "a string"; },
    .plainValue = false,
    .read =
        [](FieldJsonIn& in, void* value, const FieldType& type, const json& j, const std::string& pointer) {
            if (!j.is_string()) in.Mismatch(type, j, pointer);
            As<std::string>(value) = j.get<std::string>();
        },
    .write = [](const FieldJsonOut&, const void* value, const FieldType&) -> json {
        return As<std::string>(value);
    },
    .inspect =
        [](FieldInspector& ui, const char* label, void* value, const FieldType&) {
            ui.Text(label, As<std::string>(value));
            // Text only shows the string, so this row never reports a change.
            return false;
        },
    .copy = CopyAs<std::string>,
    .equal = EqualAs<std::string>,
    .mayHoldRefs = false,
    .refs = NoRefs,
};

// Stored in JSON by name, so the numeric values can change without touching the files as long as
// the names stay. In memory the value passes as a long long through enumGet and enumSet.
constexpr FieldKindOps kEnum{
    .kind = K::Enum,
    .expected = [](const FieldType& t) { return "one of " + EnumNames(t); },
    .plainValue = true,
    .read =
        [](FieldJsonIn& in, void* value, const FieldType& type, const json& j, const std::string& pointer) {
            // Must come before get_ref, which throws nlohmann's own type error, without our
            // pointer, when the value is not a string.
            if (!j.is_string()) in.Mismatch(type, j, pointer);
            const std::string& s = j.get_ref<const std::string&>();
            // The match is exact, including case, and the first entry with that name wins.
            for (auto& [v, n] : *type.enumEntries)
                if (s == n) {
                    type.enumSet(value, v);
                    return;
                }
            // Reached only when no name matched; the message lists the accepted names to help
            // whoever wrote the content.
            in.Fail(pointer, "unknown value '" + s + "' (one of " + EnumNames(type) + ")");
        },
    .write = [](const FieldJsonOut&, const void* value, const FieldType& type) -> json {
        long long v = type.enumGet(value);
        // When several entries share a value, the first one gives the name. A value with no entry
        // is written as its number.
        for (auto& [ev, n] : *type.enumEntries)
            if (ev == v) return n;
        return v;
    },
    .inspect =
        [](FieldInspector& ui, const char* label, void* value, const FieldType& type) {
            long long x = type.enumGet(value);
            // Choice works on the copy in x, so without an edit the field is not written.
            if (!ui.Choice(label, x, *type.enumEntries)) return false;
            type.enumSet(value, x);
            return true;
        },
    .copy = [](void* to, const void* from, const FieldType& type) { type.enumSet(to, type.enumGet(from)); },
    .equal = [](const void* a, const void* b,
                const FieldType& type) { return type.enumGet(a) == type.enumGet(b); },
    .mayHoldRefs = false,
    .refs = NoRefs,
};

// Builds the entry for a vector of N floats. V needs operator[] and a first member x with its N
// floats following one another, since write and inspect pass &x together with N as an array.
template <class V, int N>
constexpr FieldKindOps VectorOps(K kind, std::string (*expected)(const FieldType&)) {
    return {
        .kind = kind,
        .expected = expected,
        .plainValue = true,
        .read =
            [](FieldJsonIn& in, void* value, const FieldType& type, const json& j,
               const std::string& pointer) {
                // Not initialised: ReadFloats fills all N, or Mismatch throws before they are
                // used. A bad last element therefore leaves the whole vector as it was.
                float f[N];
                if (!ReadFloats(in, j, f, N)) in.Mismatch(type, j, pointer);
                for (int i = 0; i < N; ++i) As<V>(value)[i] = f[i];
            },
        .write = [](const FieldJsonOut& out, const void* value,
                    const FieldType&) { return WriteFloats(out, &As<V>(value).x, N); },
        .inspect = [](FieldInspector& ui, const char* label, void* value,
                      const FieldType&) { return ui.Floats(label, &As<V>(value).x, N); },
        .copy = CopyAs<V>,
        .equal = EqualAs<V>,
        .mayHoldRefs = false,
        .refs = NoRefs,
    };
}

constexpr FieldKindOps kVector2 =
    VectorOps<Vector2, 2>(K::Vector2, [](const FieldType&) -> std::string { return "[x, y]"; });
constexpr FieldKindOps kVector3 =
    VectorOps<Vector3, 3>(K::Vector3, [](const FieldType&) -> std::string { return "[x, y, z]"; });

// Authored and shown as Euler degrees.
constexpr FieldKindOps kQuaternion{
    .kind = K::Quaternion,
    .expected = [](const FieldType&) -> std::string { return "Euler degrees [x, y, z]"; },
    .plainValue = true,
    .read =
        [](FieldJsonIn& in, void* value, const FieldType& type, const json& j, const std::string& pointer) {
            // Three angles, not the four quaternion components; math::Euler turns them into the
            // rotation.
            float f[3];
            if (!ReadFloats(in, j, f, 3)) in.Mismatch(type, j, pointer);
            As<Quaternion>(value) = math::Euler(Vector3(f[0], f[1], f[2]));
        },
    .write =
        [](const FieldJsonOut& out, const void* value, const FieldType&) {
            // One rotation has many Euler forms, so the angles written can differ from those
            // authored: 370 degrees about an axis is the same rotation as 10.
            Vector3 e = math::EulerAngles(As<Quaternion>(value));
            return WriteFloats(out, &e.x, 3);
        },
    .inspect =
        [](FieldInspector& ui, const char* label, void* value, const FieldType&) {
            auto& q = As<Quaternion>(value);
            Vector3 e = math::EulerAngles(q);
            // Converting back only after an edit keeps rounding out of the stored rotation while
            // it is merely being shown.
            if (!ui.Degrees(label, e)) return false;
            q = math::Euler(e);
            return true;
        },
    .copy = CopyAs<Quaternion>,
    .equal = EqualAs<Quaternion>,
    .mayHoldRefs = false,
    .refs = NoRefs,
};

// Reads either an array or a hex string but always writes [r, g, b, a], so a colour authored as
// hex comes out as numbers. Write passes &r as an array of four, so the components must follow one
// another in that order.
constexpr FieldKindOps kColor{
    .kind = K::Color,
    .expected = [](const FieldType&) -> std::string { return "a colour [r, g, b, a] or \"#RRGGBB(AA)\""; },
    .plainValue = true,
    .read =
        [](FieldJsonIn& in, void* value, const FieldType& type, const json& j, const std::string& pointer) {
            Color c;
            float f[4] = {0, 0, 0, 1};
            // A string is tried as hex only, so a mistyped one gets a message about the hex forms
            // instead of the general mismatch.
            if (j.is_string()) {
                if (!ParseHexColor(j.get<std::string>(), c))
                    in.Fail(pointer, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found \"" +
                                         j.get<std::string>() + "\"");
            } else if (ReadFloats(in, j, f, 4) || ReadFloats(in, j, f, 3)) {
                // With three elements the first ReadFloats fails on size alone and the second
                // fills f[0] to f[2]: [1, 0.5, 0] becomes (1, 0.5, 0, 1). Four elements with a bad
                // one fail both calls, the second on size.
                c = Color(f[0], f[1], f[2], j.size() == 4 ? f[3] : 1.0f);
            } else {
                in.Mismatch(type, j, pointer);
            }
            // Assigned last, so a failed read leaves the old colour.
            As<Color>(value) = c;
        },
    .write = [](const FieldJsonOut& out, const void* value,
                const FieldType&) { return WriteFloats(out, &As<Color>(value).r, 4); },
    .inspect = [](FieldInspector& ui, const char* label, void* value,
                  const FieldType&) { return ui.Colour(label, As<Color>(value)); },
    .copy = CopyAs<Color>,
    .equal = EqualAs<Color>,
    .mayHoldRefs = false,
    .refs = NoRefs,
};

// ---- containers and references

constexpr FieldKindOps kList{
    .kind = K::List,
    .expected = [](const FieldType&) -> std::string { return "a list"; },
    .plainValue = false,
    .read =
        [](FieldJsonIn& in, void* value, const FieldType& type, const json& j, const std::string& pointer) {
            if (!j.is_array()) in.Mismatch(type, j, pointer);
            const FieldType& e = *type.element;
            // The list takes its final size before any element is read, so old elements beyond it
            // are dropped. Without leftEmptyWhenBroken, an element that throws ends the read with
            // the list already resized and partly filled.
            type.listResize(value, j.size());
            for (size_t i = 0; i < j.size(); ++i) {
                // Fetched again for each element, because the catch below resizes the list and may
                // move its storage.
                void* slot = type.listAt(value, i);
                // leftEmptyWhenBroken here belongs to the list, not to its element type. Struct
                // elements are caught one by one; other elements go straight to ReadAsset with the
                // flag set, since reading through the element's ops would consult the element's
                // own flag. A list marked this way must therefore hold structs or assets.
                if (type.leftEmptyWhenBroken && e.kind == K::Struct) {
                    try {
                        e.ops().read(in, slot, e, j[i], JsonPointer(pointer, i));
                    } catch (const std::exception& error) {
                        // The rest of the list is still good: this element goes back to its
                        // default (dropped and made again at the end) and says why.
                        type.listResize(value, i);
                        // With 5 elements and a failure at index 2, the list shrinks to 2 and
                        // grows back to 5. Elements 0 and 1 keep what was read, and 3 and 4 had
                        // not been read yet, so nothing is lost.
                        type.listResize(value, j.size());
                        Log::Errorf("{}; left empty", error.what());
                    }
                } else if (type.leftEmptyWhenBroken)
                    in.ReadAsset(slot, e, j[i], JsonPointer(pointer, i), true);
                else
                    e.ops().read(in, slot, e, j[i], JsonPointer(pointer, i));
            }
        },
    .write =
        [](const FieldJsonOut& out, const void* value, const FieldType& type) {
            // Starts as an array, so an empty list is written as [] and not as null, which read
            // would refuse.
            json a = json::array();
            const FieldType& e = *type.element;
            size_t n = type.listSize(value);
            for (size_t i = 0; i < n; ++i)
                a.push_back(e.ops().write(out, type.listAt(const_cast<void*>(value), i), e));
            return a;
        },
    .inspect =
        [](FieldInspector& ui, const char* label, void* value, const FieldType& type) {
            size_t n = type.listSize(value);
            // A closed group has no rows and must not be ended, so this returns before EndGroup.
            if (!ui.BeginGroup(label, &n)) return false;
            bool changed = false;
            // Large enough for any 64-bit index: 20 digits, two brackets and the terminator take
            // 23 characters.
            char index[24];
            for (size_t i = 0; i < n; ++i) {
                std::snprintf(index, sizeof index, "[%zu]", i);
                ui.BeginElement(i);
                // The |= still draws the rows after a changed one; a short-circuiting || would
                // skip them for that frame.
                changed |= type.element->ops().inspect(ui, index, type.listAt(value, i), *type.element);
                ui.EndElement();
            }
            ui.EndGroup();
            return changed;
        },
    .copy =
        [](void* to, const void* from, const FieldType& type) {
            // The const is dropped only because listAt takes a plain void*; the source is read,
            // not changed.
            void* src = const_cast<void*>(from);
            size_t n = type.listSize(from);
            // Resized first, so that listAt(to, i) is valid for each index of the source.
            type.listResize(to, n);
            for (size_t i = 0; i < n; ++i)
                type.element->ops().copy(type.listAt(to, i), type.listAt(src, i), *type.element);
        },
    .equal =
        [](const void* a, const void* b, const FieldType& type) {
            size_t n = type.listSize(a);
            // Also keeps the loop within b, as it counts by the size of a.
            if (n != type.listSize(b)) return false;
            for (size_t i = 0; i < n; ++i)
                if (!type.element->ops().equal(type.listAt(const_cast<void*>(a), i),
                                               type.listAt(const_cast<void*>(b), i), *type.element))
                    return false;
            return true;
        },
    .mayHoldRefs = true,
    .refs =
        [](void* value, const FieldType& type, const RefWalk& walk) {
            const FieldType& e = *type.element;
            // Spares long lists of plain values: a list of 10000 floats costs this one test. A
            // list of lists of floats is still entered, and each inner list returns here.
            if (!e.ops().mayHoldRefs) return;
            size_t n = type.listSize(value);
            for (size_t i = 0; i < n; ++i) e.ops().refs(type.listAt(value, i), e, walk);
        },
};

// A reference names an object outside the field, so reading and writing are left to the format.
// Copying shares the target, and equal means the same target. The walk hands over the slot itself,
// not the target, so a callback can redirect the reference.
constexpr FieldKindOps kRef{
    .kind = K::Ref,
    .expected = [](const FieldType&) -> std::string {
        return "{\"ref\": \"path\"}, {\"template\": \"prefabs/X.json\"} or null";
    },
    .plainValue = false,
    .read = [](FieldJsonIn& in, void* value, const FieldType& type, const json& j,
               const std::string& pointer) { in.ReadRef(value, type, j, pointer); },
    .write = [](const FieldJsonOut& out, const void* value,
                const FieldType& type) { return out.WriteRef(value, type); },
    .inspect =
        [](FieldInspector& ui, const char* label, void* value, const FieldType& type) {
            ui.Link(label, type.refGet(value));
            // Link only displays the target, so no change is ever reported.
            return false;
        },
    .copy = [](void* to, const void* from, const FieldType& type) { type.refSet(to, type.refGet(from)); },
    .equal = [](const void* a, const void* b,
                const FieldType& type) { return type.refGet(a) == type.refGet(b); },
    .mayHoldRefs = true,
    .refs = [](void* value, const FieldType& type, const RefWalk& walk) { walk.fn(value, type, walk.user); },
};

// Copying shares the asset instead of duplicating it, and two fields are equal when they hold the
// same one. The reference walk does not enter assets.
constexpr FieldKindOps kAsset{
    .kind = K::Asset,
    .expected = [](const FieldType&) -> std::string { return "{\"asset\": \"assets/X.json\"} or null"; },
    .plainValue = false,
    .read =
        [](FieldJsonIn& in, void* value, const FieldType& type, const json& j, const std::string& pointer) {
            // The flag comes from this field's own type; a list that tolerates broken assets
            // bypasses this entry and passes true itself.
            in.ReadAsset(value, type, j, pointer, type.leftEmptyWhenBroken);
        },
    .write = [](const FieldJsonOut& out, const void* value,
                const FieldType& type) { return out.WriteAsset(value, type); },
    .inspect =
        [](FieldInspector& ui, const char* label, void* value, const FieldType& type) {
            ui.Asset(label, type.assetGet(value).get());
            return false;
        },
    .copy = [](void* to, const void* from, const FieldType& type) { type.assetSet(to, type.assetGet(from)); },
    .equal = [](const void* a, const void* b,
                const FieldType& type) { return type.assetGet(a) == type.assetGet(b); },
    .mayHoldRefs = false,
    .refs = NoRefs,
};

// Reading, writing and drawing the members are left to the interface passed in, while copy and
// equal walk the declared fields here. For references, describe reports each field to walk.fields,
// and that visitor carries the walk on.
constexpr FieldKindOps kStruct{
    .kind = K::Struct,
    .expected = [](const FieldType&) -> std::string { return "an object of fields"; },
    .plainValue = false,
    .read = [](FieldJsonIn& in, void* value, const FieldType& type, const json& j,
               const std::string& pointer) { in.ReadStruct(value, type, j, pointer); },
    .write = [](const FieldJsonOut& out, const void* value,
                const FieldType& type) { return out.WriteStruct(value, type); },
    .inspect =
        [](FieldInspector& ui, const char* label, void* value, const FieldType& type) {
            // The null count marks a struct rather than a list. As with lists, a closed group is
            // not ended.
            if (!ui.BeginGroup(label, nullptr)) return false;
            bool changed = ui.Members(value, type);
            ui.EndGroup();
            return changed;
        },
    .copy =
        [](void* to, const void* from, const FieldType& type) {
            // Both lists come from the same type's describe, so index i is the same member in
            // each. This relies on describe reporting the same fields in the same order whatever
            // the values are.
            Members dst(to, type), src(from, type);
            for (size_t i = 0; i < dst.list.size(); ++i)
                dst.list[i].type->ops().copy(dst.list[i].value, src.list[i].value, *dst.list[i].type);
        },
    .equal =
        [](const void* a, const void* b, const FieldType& type) {
            // Paired by index as in copy. Only declared fields count: a difference in any other
            // member goes unnoticed, and a struct that declares none compares equal.
            Members x(a, type), y(b, type);
            for (size_t i = 0; i < x.list.size(); ++i)
                if (!x.list[i].type->ops().equal(x.list[i].value, y.list[i].value, *x.list[i].type))
                    return false;
            return true;
        },
    .mayHoldRefs = true,
    .refs = [](void* value, const FieldType& type,
               const RefWalk& walk) { type.describe(value, walk.fields); },
};

}  // namespace

// In Kind order.
constexpr const FieldKindOps* kFieldKindOps[] = {&kBool, &kInt,     &kFloat,   &kDouble,     &kString,
                                                 &kEnum, &kVector2, &kVector3, &kQuaternion, &kColor,
                                                 &kList, &kRef,     &kAsset,   &kStruct};
// The array takes its size from the entries listed, so a forgotten one shows up here. The check
// below also relies on this, as it indexes up to kKindCount.
static_assert(std::size(kFieldKindOps) == FieldType::kKindCount, "one entry per field kind");
// Each entry must sit at the index of its own kind. Swapping kInt and kFloat, for example, would
// put kind 2 at index 1 and stop the build.
static_assert(
    [] {
        for (size_t i = 0; i < FieldType::kKindCount; ++i)
            if (static_cast<size_t>(kFieldKindOps[i]->kind) != i) return false;
        return true;
    }(),
    "the entries stand in Kind order");

}  // namespace engine
