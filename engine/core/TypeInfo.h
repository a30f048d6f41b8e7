#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

class Object;
class Component;
class FieldVisitor;

/// Which per-frame calls a component type overrides; worked out at compile time so that the
/// frame loop walks only the components that do something.
enum CallMask : unsigned { kCallsUpdate = 1u, kCallsLateUpdate = 2u };

/// Runtime description of a registered type: its full name ("Pellora.GamePlay.Player"), how to make
/// one and how to copy one.
struct TypeInfo {
    std::string fullName;
    std::string shortName;  ///< the text after the last '.'
    const TypeInfo* base = nullptr;
    Object* (*create)() = nullptr;                ///< null for abstract types
    Object* (*clone)(const Object&) = nullptr;    ///< null when not copyable
    unsigned callMask = 0;
    bool isComponent = false;

    bool IsA(const TypeInfo& other) const {
        for (const TypeInfo* t = this; t; t = t->base)
            if (t == &other) return true;
        return false;
    }
};

class TypeRegistry {
public:
    static void Register(const TypeInfo& info);
    /// Null when no type has that full name.
    static const TypeInfo* Find(std::string_view fullName);
    /// Every registered type (inspector, validator).
    static void ForEach(void (*fn)(const TypeInfo&, void*), void* user);
};

std::string ShortTypeName(std::string_view fullName);

namespace detail {
template <class T>
unsigned ComputeCallMask();
template <class T>
Object* CreateOf() {
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) return new T();
    else return nullptr;
}
template <class T>
Object* CloneOf(const Object& o) {
    if constexpr (!std::is_abstract_v<T> && std::is_copy_constructible_v<T>)
        return new T(static_cast<const T&>(o));
    else return nullptr;
}
}  // namespace detail

template <class T, class Base>
TypeInfo MakeTypeInfo(std::string_view fullName) {
    TypeInfo info;
    info.fullName = std::string(fullName);
    info.shortName = ShortTypeName(fullName);
    if constexpr (!std::is_same_v<Base, void>) info.base = &Base::StaticType();
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) info.create = &detail::CreateOf<T>;
    if constexpr (!std::is_abstract_v<T> && std::is_copy_constructible_v<T>) info.clone = &detail::CloneOf<T>;
    if constexpr (std::is_base_of_v<Component, T>) {
        info.isComponent = true;
        info.callMask = detail::ComputeCallMask<T>();
    }
    return info;
}

}  // namespace engine

/// Declares the runtime type of an engine object class with its full name. Put it first in the
/// class body. Abstract and template bases use it too; only ENGINE_REGISTER makes a type findable
/// by name.
#define ENGINE_OBJECT(Class, Base, FullName)                                       \
public:                                                                            \
    using Super = Base;                                                            \
    static const ::engine::TypeInfo& StaticType() {                                \
        static const ::engine::TypeInfo info = ::engine::MakeTypeInfo<Class, Base>(FullName); \
        return info;                                                               \
    }                                                                              \
    const ::engine::TypeInfo& Type() const override { return StaticType(); }       \
                                                                                   \
private:

#define ENGINE_CONCAT_INNER(a, b) a##b
#define ENGINE_CONCAT(a, b) ENGINE_CONCAT_INNER(a, b)
/// Registers a type by its full name; write it once in the type's .cpp, at namespace scope.
#define ENGINE_REGISTER(Class)                                                     \
    namespace {                                                                    \
    [[maybe_unused]] const bool ENGINE_CONCAT(kRegistered_, __COUNTER__) =         \
        (::engine::TypeRegistry::Register(Class::StaticType()), true);             \
    }
