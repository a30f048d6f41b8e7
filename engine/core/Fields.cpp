#include "engine/core/Fields.h"

#include <string_view>

namespace engine {
namespace {
struct MethodFinder : FieldVisitor {
    std::string_view wanted;
    void (*found)(Object*) = nullptr;
    void Field(const char*, void*, const FieldType&) override {}
    void Method(const char* name, void (*invoke)(Object*)) override {
        if (!found && wanted == name) found = invoke;
    }
};

struct RefWalker : FieldVisitor {
    void (*fn)(void*, const FieldType&, void*);
    void* user;
    void Walk(void* value, const FieldType& type) {
        switch (type.kind) {
            case FieldType::Kind::Ref: fn(value, type, user); break;
            case FieldType::Kind::List: {
                size_t n = type.listSize(value);
                if (type.element->kind == FieldType::Kind::Ref || type.element->kind == FieldType::Kind::List ||
                    type.element->kind == FieldType::Kind::Struct)
                    for (size_t i = 0; i < n; ++i) Walk(type.listAt(value, i), *type.element);
                break;
            }
            case FieldType::Kind::Struct: type.describe(value, *this); break;
            default: break;
        }
    }
    void Field(const char*, void* value, const FieldType& type) override { Walk(value, type); }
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
