#pragma once
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/TypeInfo.h"

namespace Pellora::Systems::Levels {

// A class named in content by its full type name, optionally followed by ", " and an assembly
// name ("Pellora.Systems.Levels.DefaultLevelController, Pellora"), which is ignored: types are
// found by full name. Authored as {"classRef": "..."}.
struct ClassTypeReference {
    ClassTypeReference() = default;
    explicit ClassTypeReference(const engine::TypeInfo& type) : classRef(type.fullName), type_(&type) {}

    void Describe(engine::FieldVisitor& v) { v("classRef", classRef); }

    /// Looks the name up again; a name that finds no type logs
    /// "'{name}' was referenced but class type was not found." and leaves the reference empty.
    void Resolve();
    /// Null when empty or unresolved.
    const engine::TypeInfo* Type() const { return type_; }

    std::string classRef;

private:
    const engine::TypeInfo* type_ = nullptr;
};

}  // namespace Pellora::Systems::Levels
