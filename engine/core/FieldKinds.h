#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/Fields.h"

namespace engine {

class FieldJsonIn;
class FieldJsonOut;
class FieldInspector;
struct RefWalk;

// What every field kind can do, one entry per kind (FieldType::ops()). The content files, the
// saves, the inspector and the pool all go through this table, so a new kind is one entry here
// (plus its Kind value); a format that holds only some kinds says which (see the save).
struct FieldKindOps {
    FieldType::Kind kind;
    /// How the authored JSON writes a value of this kind, for messages: "an integer", "[x, y]".
    std::string (*expected)(const FieldType& type);
    /// Held by value, without identity, ownership or heap: a pool's reset may copy it.
    bool plainValue;
    /// JSON to the field; a bad value throws through `in` naming `pointer`.
    void (*read)(FieldJsonIn& in, void* value, const FieldType& type, const nlohmann::json& j,
                 const std::string& pointer);
    nlohmann::json (*write)(const FieldJsonOut& out, const void* value, const FieldType& type);
    /// One inspector row; true when an edit changed the value.
    bool (*inspect)(FieldInspector& ui, const char* label, void* value, const FieldType& type);
    /// `to` takes the value of `from`, both of `type` (references and assets are shared, lists and
    /// structs copied member by member).
    void (*copy)(void* to, const void* from, const FieldType& type);
    /// The same value: exact for numbers, the game's colour equality for colours, the same target
    /// for references and assets.
    bool (*equal)(const void* a, const void* b, const FieldType& type);
    /// Can hold a reference (itself, or in its elements or members); others are not walked.
    bool mayHoldRefs;
    /// Calls `walk.fn` for every Ref slot in the value (ForEachRefField).
    void (*refs)(void* value, const FieldType& type, const RefWalk& walk);
};

/// ForEachRefField under way: the callback, and the visitor that walks a struct's fields.
struct RefWalk {
    void (*fn)(void* slot, const FieldType& type, void* user);
    void* user;
    FieldVisitor& fields;
};

/// Appends one JSON pointer token (escaping '~' and '/').
std::string JsonPointer(std::string_view parent, std::string_view key);
std::string JsonPointer(std::string_view parent, size_t index);

// The two JSON formats that hold declared fields, content files and saves, share the per-kind code
// above and differ on purpose only where these interfaces let them: how numbers are read and
// written, how a failure is reported, and how values that live outside the field (references,
// assets, structs with their own rules) are named.
class FieldJsonIn {
public:
    virtual ~FieldJsonIn() = default;
    [[noreturn]] virtual void Fail(const std::string& pointer, std::string_view what) const = 0;
    /// A value of the wrong shape for `type`.
    [[noreturn]] virtual void Mismatch(const FieldType& type, const nlohmann::json& j,
                                       const std::string& pointer) const = 0;
    /// False when `j` is not a number of that kind in this format.
    virtual bool Integer(const nlohmann::json& j, long long& out) const = 0;
    virtual bool Single(const nlohmann::json& j, float& out) const = 0;
    virtual bool Real(const nlohmann::json& j, double& out) const = 0;
    virtual void ReadRef(void* slot, const FieldType& type, const nlohmann::json& j,
                         const std::string& pointer) = 0;
    /// `leaveEmptyWhenBroken`: an asset that cannot be loaded is logged and left empty.
    virtual void ReadAsset(void* slot, const FieldType& type, const nlohmann::json& j,
                           const std::string& pointer, bool leaveEmptyWhenBroken) = 0;
    virtual void ReadStruct(void* value, const FieldType& type, const nlohmann::json& j,
                            const std::string& pointer) = 0;
};

class FieldJsonOut {
public:
    virtual ~FieldJsonOut() = default;
    virtual nlohmann::json Single(float f) const = 0;
    virtual nlohmann::json Real(double d) const = 0;
    virtual nlohmann::json WriteRef(const void* slot, const FieldType& type) const = 0;
    virtual nlohmann::json WriteAsset(const void* slot, const FieldType& type) const = 0;
    virtual nlohmann::json WriteStruct(const void* value, const FieldType& type) const = 0;
};

/// The widgets an inspector draws fields with; each is true when an edit changed the value. A
/// read-only inspector shows the value as text instead.
class FieldInspector {
public:
    virtual ~FieldInspector() = default;
    virtual bool Flag(const char* label, bool& value) = 0;
    virtual bool Integer(const char* label, long long& value) = 0;
    virtual bool Number(const char* label, float& value) = 0;
    virtual bool Number(const char* label, double& value) = 0;
    /// Shown, never edited.
    virtual void Text(const char* label, const std::string& value) = 0;
    virtual bool Choice(const char* label, long long& value,
                        const std::vector<std::pair<long long, const char*>>& entries) = 0;
    /// A vector of `count` floats.
    virtual bool Floats(const char* label, float* values, int count) = 0;
    /// A rotation as Euler degrees.
    virtual bool Degrees(const char* label, Vector3& euler) = 0;
    virtual bool Colour(const char* label, Color& value) = 0;
    /// A reference: what it points at, or none.
    virtual void Link(const char* label, Object* target) = 0;
    /// A data asset: shared by its holders, so shown read-only.
    virtual void Asset(const char* label, Object* asset) = 0;
    /// A list (`count` its size) or a struct (`count` null) as a node; when it is open the members
    /// follow and then EndGroup.
    virtual bool BeginGroup(const char* label, const size_t* count) = 0;
    virtual void EndGroup() = 0;
    /// Around each list element, so that equal labels stay apart.
    virtual void BeginElement(size_t index) = 0;
    virtual void EndElement() = 0;
    /// The declared fields of a struct value, each as its row.
    virtual bool Members(void* value, const FieldType& type) = 0;
};

}  // namespace engine
