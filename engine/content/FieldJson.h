#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FieldKinds.h"
#include "engine/core/Fields.h"
#include "engine/core/Object.h"

namespace engine {

class Content;
class GameObject;

/// What `{"ref": "A/B"}` paths are relative to. In a template the path starts below the root
/// ("" or "." names the root itself); in a scene its first part names a root object.
struct RefScope {
    GameObject* root = nullptr;
    const std::vector<GameObject*>* roots = nullptr;
    GameObject* Find(std::string_view path) const;
    /// The path that Find resolves back to `go`; false when `go` lies outside the scope.
    bool PathOf(const GameObject& go, std::string& path) const;
};

/// "prefabs/Hair.json: /components/1/fields/speed: expected a number". Pointers are JSON pointers.
std::string ContentMessage(std::string_view file, std::string_view pointer, std::string_view what);

/// Writes declared fields from JSON, for one content file. Every problem (an unknown field name, a
/// wrong type, a missing path) throws ContentError naming the file and the JSON pointer.
/// `{"ref"}` fields are recorded and set by ResolveRefs once every object of the file exists;
/// `{"asset"}` and `{"template"}` fields load through the content cache at once.
class FieldReader final : public FieldJsonIn {
public:
    /// `content` may be null: then asset and template references are refused.
    FieldReader(Content* content, std::string file);

    const std::string& file() const { return file_; }
    void SetScope(const RefScope& scope) { scope_ = scope; }
    /// Files of objects (templates, scenes) allow `{"ref"}` paths; data assets do not.
    void AllowObjectRefs(bool allow) { objectRefs_ = allow; }

    /// The fields named in `fields` (a JSON object); fields it does not name keep their values.
    void ReadFields(Object& object, const nlohmann::json& fields, const std::string& pointer);
    /// One value of a declared type.
    void ReadValue(void* value, const FieldType& type, const nlohmann::json& json,
                   const std::string& pointer);
    /// Sets every recorded `{"ref"}` field; throws on the first path that names nothing.
    void ResolveRefs();
    bool HasPendingRefs() const { return !pending_.empty(); }

    [[noreturn]] void Fail(const std::string& pointer, std::string_view what) const override;
    [[noreturn]] void Mismatch(const FieldType& type, const nlohmann::json& j,
                               const std::string& pointer) const override;
    // Authored numbers: an integer may be written 3.0; a float must be finite and within a
    // float's range (beyond it the conversion is undefined).
    bool Integer(const nlohmann::json& j, long long& out) const override;
    bool Single(const nlohmann::json& j, float& out) const override;
    bool Real(const nlohmann::json& j, double& out) const override;

private:
    struct PendingRef {
        void* slot;
        const FieldType* type;
        std::string path, component, method;
        std::string pointer;
        bool clickTarget;
    };
    void ReadStruct(void* value, const FieldType& type, const nlohmann::json& json,
                    const std::string& pointer) override;
    void ReadRef(void* slot, const FieldType& type, const nlohmann::json& json, const std::string& pointer) override;
    void ReadAsset(void* slot, const FieldType& type, const nlohmann::json& json, const std::string& pointer,
                   bool leaveEmptyWhenBroken) override;
    void ReadAssetOrFail(void* slot, const FieldType& type, const nlohmann::json& json, const std::string& pointer);
    void ReadClickTarget(void* value, const nlohmann::json& json, const std::string& pointer);
    void ReadTemplateReference(void* value, const nlohmann::json& json, const std::string& pointer);
    Object* Pick(GameObject& go, const TypeInfo& want, const std::string& component,
                 const std::string& pointer) const;

    Content* content_;
    std::string file_;
    RefScope scope_;
    bool objectRefs_ = false;
    std::vector<PendingRef> pending_;
};

/// Declared fields to JSON, in the format FieldReader reads. References inside `scope` are written
/// as paths, template prototypes and cached assets by their content paths; anything else as null.
class FieldWriter final : public FieldJsonOut {
public:
    explicit FieldWriter(const Content* content = nullptr, RefScope scope = {})
        : content_(content), scope_(scope) {}
    nlohmann::json WriteFields(Object& object) const;
    nlohmann::json WriteValue(void* value, const FieldType& type) const;

    /// Floats in their shortest form (0.1f as 0.1, not 0.100000001); a float that is not finite
    /// cannot be authored and is written 0.
    nlohmann::json Single(float f) const override;
    nlohmann::json Real(double d) const override;
    nlohmann::json WriteRef(const void* slot, const FieldType& type) const override;
    nlohmann::json WriteAsset(const void* slot, const FieldType& type) const override;
    nlohmann::json WriteStruct(const void* value, const FieldType& type) const override;

private:
    nlohmann::json WriteTarget(Object* target, const TypeInfo& want) const;
    const Content* content_;
    RefScope scope_;
};

/// The declared fields of one object type, in declaration order (inspector, validator).
struct DeclaredField {
    const char* name;
    void* value;
    const FieldType* type;
};
std::vector<DeclaredField> DeclaredFields(Object& object);

}  // namespace engine
