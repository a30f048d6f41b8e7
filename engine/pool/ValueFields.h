#pragma once
#include <vector>

#include "engine/core/Fields.h"

namespace engine {

/// Copies the declared fields whose kind is a plain value (FieldKindOps::plainValue: bools,
/// floats, doubles, enums, vectors, rotations, colours) of `from` onto `to`, an object of the same
/// type; integers, strings, lists, references and assets are left alone.
/// `scratch` is reused from call to call so that a copy allocates nothing once it has grown.
struct ValueFieldSlot {
    void* value;
    const FieldType* type;
};
void CopyValueFields(Object& from, Object& to, std::vector<ValueFieldSlot>& scratch);

}  // namespace engine
