#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/TypeInfo.h"

namespace engine {

class FieldVisitor;

/// Base of everything the engine tracks by identity: game objects, components, data assets.
/// A copy gets a new identity.
class Object {
public:
    Object();
    Object(const Object& other);
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    static const TypeInfo& StaticType();
    virtual const TypeInfo& Type() const { return StaticType(); }
    /// Declares the authored fields and authored-callable methods; overrides call Super first.
    virtual void Describe(FieldVisitor&) {}
    /// Runs after a loader or the inspector wrote declared fields.
    virtual void OnValidate() {}

    uint32_t instanceId() const { return slot_; }
    uint32_t generation() const { return generation_; }
    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }

private:
    friend class RefBase;
    uint32_t slot_;
    uint32_t generation_;
    std::string name_;
};

namespace detail {
// Slot table behind Ref: a reference stores (slot, generation); a slot's generation changes when
// its object dies, so stale references read null without any bookkeeping on the object.
struct ObjectSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
struct ObjectSlotTable {
    std::vector<ObjectSlot> slots{ObjectSlot{}};  // slot 0 is never used: a default Ref reads null
    std::vector<uint32_t> free;
};
inline ObjectSlotTable g_objectSlots;
}  // namespace detail

/// Weak reference: reads as null once the object is destroyed. Cheap to copy, never allocates.
class RefBase {
public:
    RefBase() = default;
    explicit RefBase(const Object* o) { Reset(o); }
    Object* GetObject() const {
        const detail::ObjectSlot& s = detail::g_objectSlots.slots[slot_];
        return s.generation == generation_ ? s.object : nullptr;
    }
    void Reset(const Object* o = nullptr);
    explicit operator bool() const { return GetObject() != nullptr; }
    bool operator==(const RefBase& o) const { return GetObject() == o.GetObject(); }

private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* p) : RefBase(p) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o) : RefBase(o.get()) {}
    T* get() const { return static_cast<T*>(GetObject()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    Ref& operator=(const T* p) { Reset(p); return *this; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(T* p) const { return get() == p; }
};

template <class T, class U>
T* Cast(U* o) {
    return dynamic_cast<T*>(o);
}

}  // namespace engine
