#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class FieldVisitor;
struct FieldKindOps;
/// One entry per kind, in Kind order (engine/core/FieldKinds.h).
extern const FieldKindOps* const kFieldKindOps[];

// One static descriptor per C++ field type, so that loaders, the inspector, saving and the ref
// remapping of copies all walk the same declarations without knowing the concrete types.
struct FieldType {
    // Struct stays last: it bounds the table of kinds.
    enum class Kind { Bool, Int, Float, Double, String, Enum, Vector2, Vector3, Quaternion, Color, List, Ref, Asset, Struct };
    static constexpr size_t kKindCount = static_cast<size_t>(Kind::Struct) + 1;
    Kind kind;
    const char* name;
    /// What this kind does (read, write, inspect, copy, compare).
    const FieldKindOps& ops() const { return *kFieldKindOps[static_cast<size_t>(kind)]; }
    // Enum: value <-> name table; the value is read and written as a 64-bit integer.
    const std::vector<std::pair<long long, const char*>>* enumEntries = nullptr;
    long long (*enumGet)(const void*) = nullptr;
    void (*enumSet)(void*, long long) = nullptr;
    long long (*intGet)(const void*) = nullptr;  // Int: any integer width
    void (*intSet)(void*, long long) = nullptr;
    // List
    const FieldType* element = nullptr;
    // Asset, or a list of assets: an asset that cannot be loaded is logged and left empty instead
    // of failing the file that names it.
    bool leftEmptyWhenBroken = false;
    size_t (*listSize)(const void*) = nullptr;
    void (*listResize)(void*, size_t) = nullptr;
    void* (*listAt)(void*, size_t) = nullptr;
    // Ref: a weak reference to an object of `target` (or a subtype)
    const TypeInfo* (*target)() = nullptr;
    Object* (*refGet)(const void*) = nullptr;
    void (*refSet)(void*, Object*) = nullptr;  ///< the caller checks the type first
    // Asset: std::shared_ptr to a data asset of `target`
    std::shared_ptr<Object> (*assetGet)(const void*) = nullptr;
    void (*assetSet)(void*, std::shared_ptr<Object>) = nullptr;
    // Struct: a plain value type with its own Describe
    void (*describe)(void*, FieldVisitor&) = nullptr;
};

template <class T, class = void>
struct FieldTypeOf;  // specialised below; a missing one is a compile error naming the type

/// Enum name tables: ENGINE_ENUM(MyEnum, {MyEnum::A, "A"}, {MyEnum::B, "B"}).
template <class E>
struct EnumTraits;

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void Field(const char* name, void* value, const FieldType& type) = 0;
    /// An authored-callable method (button click targets).
    virtual void Method(const char* /*name*/, void (*/*invoke*/)(Object*)) {}

    template <class T>
    void operator()(const char* name, T& value) {
        Field(name, &value, FieldTypeOf<T>::Get());
    }
    template <auto M>
    void Method(const char* name) {
        Method(name, &Thunk<M>);
    }

private:
    template <class C>
    struct MemberClass;
    template <class C>
    struct MemberClass<void (C::*)()> {
        using type = C;
    };
    template <auto M>
    static void Thunk(Object* o) {
        using C = typename MemberClass<decltype(M)>::type;
        (static_cast<C*>(o)->*M)();
    }
};

/// Finds an authored-callable method by name on an object; null when it has none.
void (*FindMethod(Object& object, std::string_view name))(Object*);

// ---- descriptors ----
#define ENGINE_SIMPLE_FIELD(T, K)                                        \
    template <>                                                          \
    struct FieldTypeOf<T> {                                              \
        static const FieldType& Get() {                                  \
            static const FieldType t{FieldType::Kind::K, #T};            \
            return t;                                                    \
        }                                                                \
    };
ENGINE_SIMPLE_FIELD(bool, Bool)
ENGINE_SIMPLE_FIELD(float, Float)
ENGINE_SIMPLE_FIELD(double, Double)
ENGINE_SIMPLE_FIELD(std::string, String)
ENGINE_SIMPLE_FIELD(Vector2, Vector2)
ENGINE_SIMPLE_FIELD(Vector3, Vector3)
ENGINE_SIMPLE_FIELD(Quaternion, Quaternion)
ENGINE_SIMPLE_FIELD(Color, Color)
#undef ENGINE_SIMPLE_FIELD

template <class T>
struct FieldTypeOf<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static const FieldType& Get() {
        static const FieldType t = [] {
            FieldType f{FieldType::Kind::Int, "int"};
            f.intGet = [](const void* p) { return static_cast<long long>(*static_cast<const T*>(p)); };
            f.intSet = [](void* p, long long v) { *static_cast<T*>(p) = static_cast<T>(v); };
            return f;
        }();
        return t;
    }
};

template <class E>
struct FieldTypeOf<E, std::enable_if_t<std::is_enum_v<E>>> {
    static const FieldType& Get() {
        static const FieldType t = [] {
            FieldType f{FieldType::Kind::Enum, "enum"};
            f.enumEntries = &EnumTraits<E>::Entries();
            f.enumGet = [](const void* p) { return static_cast<long long>(*static_cast<const E*>(p)); };
            f.enumSet = [](void* p, long long v) { *static_cast<E*>(p) = static_cast<E>(v); };
            return f;
        }();
        return t;
    }
};

template <class T>
struct FieldTypeOf<std::vector<T>> {
    static const FieldType& Get() {
        static const FieldType t = [] {
            FieldType f{FieldType::Kind::List, "list"};
            f.element = &FieldTypeOf<T>::Get();
            f.listSize = [](const void* p) { return static_cast<const std::vector<T>*>(p)->size(); };
            f.listResize = [](void* p, size_t n) { static_cast<std::vector<T>*>(p)->resize(n); };
            f.listAt = [](void* p, size_t i) -> void* {
                return static_cast<void*>(&(*static_cast<std::vector<T>*>(p))[i]);
            };
            return f;
        }();
        return t;
    }
};

/// The field type of an asset, or a `std::vector` of assets or of structs, whose broken value (a
/// file that cannot be loaded, a list element that cannot be read) is left empty with the error
/// logged: `v.Field("clip", &clip, LeftEmptyWhenBroken<decltype(clip)>())`.
template <class T>
const FieldType& LeftEmptyWhenBroken() {
    static const FieldType t = [] {
        FieldType f = FieldTypeOf<T>::Get();
        const FieldType::Kind k = f.kind == FieldType::Kind::List ? f.element->kind : f.kind;
        f.leftEmptyWhenBroken =
            k == FieldType::Kind::Asset || (f.kind == FieldType::Kind::List && k == FieldType::Kind::Struct);
        return f;
    }();
    return t;
}

template <class T>
struct FieldTypeOf<Ref<T>> {
    static const FieldType& Get() {
        static const FieldType t = [] {
            FieldType f{FieldType::Kind::Ref, "ref"};
            f.target = []() -> const TypeInfo* { return &T::StaticType(); };
            f.refGet = [](const void* p) -> Object* { return static_cast<const Ref<T>*>(p)->get(); };
            f.refSet = [](void* p, Object* o) { *static_cast<Ref<T>*>(p) = static_cast<T*>(o); };
            return f;
        }();
        return t;
    }
};

template <class T>
struct FieldTypeOf<std::shared_ptr<T>> {
    static const FieldType& Get() {
        static const FieldType t = [] {
            FieldType f{FieldType::Kind::Asset, "asset"};
            f.target = []() -> const TypeInfo* { return &T::StaticType(); };
            f.assetGet = [](const void* p) -> std::shared_ptr<Object> {
                return std::static_pointer_cast<Object>(*static_cast<const std::shared_ptr<T>*>(p));
            };
            f.assetSet = [](void* p, std::shared_ptr<Object> o) {
                *static_cast<std::shared_ptr<T>*>(p) = std::static_pointer_cast<T>(std::move(o));
            };
            return f;
        }();
        return t;
    }
};

/// Plain value types that declare their own fields: `void Describe(engine::FieldVisitor&)`.
template <class T>
struct FieldTypeOf<T, std::enable_if_t<!std::is_base_of_v<Object, T> &&
                                       std::is_same_v<decltype(std::declval<T&>().Describe(
                                                          std::declval<FieldVisitor&>())),
                                                      void>>> {
    static const FieldType& Get() {
        static const FieldType t = [] {
            FieldType f{FieldType::Kind::Struct, "struct"};
            f.describe = [](void* p, FieldVisitor& v) { static_cast<T*>(p)->Describe(v); };
            return f;
        }();
        return t;
    }
};

/// Calls fn(slot, type) for every Ref field of an object, inside lists and structs too.
void ForEachRefField(Object& object, void (*fn)(void* slot, const FieldType& type, void* user), void* user);

}  // namespace engine

#define ENGINE_ENUM(E, ...)                                                                   \
    template <>                                                                               \
    struct engine::EnumTraits<E> {                                                            \
        static const std::vector<std::pair<long long, const char*>>& Entries() {              \
            static const std::vector<std::pair<long long, const char*>> entries = [] {        \
                std::vector<std::pair<long long, const char*>> out;                           \
                for (auto [v, n] : std::initializer_list<std::pair<E, const char*>>{__VA_ARGS__}) \
                    out.emplace_back(static_cast<long long>(v), n);                           \
                return out;                                                                   \
            }();                                                                              \
            return entries;                                                                   \
        }                                                                                     \
    };
