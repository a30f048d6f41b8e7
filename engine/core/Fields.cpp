/*
 * Answers questions about an object's declared members by passing a short-lived visitor to its
 * Describe: one visitor keeps a matching method, the other hands on fields that may hold a Ref.
 */
#include "engine/core/Fields.h"

#include "engine/core/FieldKinds.h"

#include <string_view>

namespace engine {
namespace {
struct MethodFinder : FieldVisitor {
    std::string_view wanted;
    void (*found)(Object*) = nullptr;
    void Field(const char*, void*, const FieldType&) override {}
    void Method(const char* name, void (*invoke)(Object*)) override {
        // The first declaration of a name wins; a later duplicate is ignored.
        if (!found && wanted == name) found = invoke;
    }
};

struct RefWalker : FieldVisitor {
    void (*fn)(void*, const FieldType&, void*);
    void* user;
    void Field(const char*, void* value, const FieldType& type) override {
        const FieldKindOps& ops = type.ops();
        // The walker passes itself along with fn and user, for values nested in this one.
        if (ops.mayHoldRefs) ops.refs(value, type, RefWalk{fn, user, *this});
    }
};
}  // namespace

void (*FindMethod(Object& object, std::string_view name))(Object*) {
    MethodFinder f;
    f.wanted = name;
    object.Describe(f);
    return f.found;
}

void ForEachRefField(Object& object, void (*fn)(void*, const FieldType&, void*), void* user) {
    RefWalker w;
    w.fn = fn;
    w.user = user;
    object.Describe(w);
}
}  // namespace engine
