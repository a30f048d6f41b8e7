#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/TypeInfo.h"

namespace engine {

class FieldVisitor;
class Object;

namespace detail {
// Slot table behind Ref: a reference stores (table, slot, generation); a slot's generation changes
// when its object dies, so stale references read null without any bookkeeping on the object.
//
// Each World has a table of its own and a reference reads against the table current on this
// thread, so a reference into another world reads null, and two worlds on two threads never write
// to the same table. Objects made while no world is current go to a table of the thread's own. A
// table outlives its world (or thread) while objects made in it are alive (a data asset still
// held elsewhere): each object counts in its table, and the last one out deletes it.
//
// Known limit: a table is used by one thread at a time; an object that outlives its world or
// thread must not be destroyed on two threads at once with others of its table.
struct ObjectSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
struct ObjectSlotTable {
    /// Never 0 (a default Ref carries 0) nor kNoTable, never reused while the process runs.
    uint32_t number;
    std::vector<ObjectSlot> slots;  // slot 0 is never used: instance ids start at 1
    std::vector<uint32_t> free;
    size_t live = 0;     ///< objects made here and not destroyed yet
    bool owned = false;  ///< a world (or a thread) still holds the table

    static constexpr uint32_t kNoTable = 0xffffffffu;
    /// A table with a fresh number, held until Release.
    static ObjectSlotTable* Make();
    /// Its holder is gone; the table goes when its last object does.
    static void Release(ObjectSlotTable* table);
    uint32_t Take(Object* object);
    void Give(uint32_t slot);
};
// What a reference read needs of the table current on this thread, copied out of it so that the
// read is one thread-local load away from the slot (the data pointer follows the table's growth:
// only objects made on this thread, in this table, grow it).
struct CurrentSlots {
    uint32_t number = ObjectSlotTable::kNoTable;
    ObjectSlot* slots = nullptr;
    ObjectSlotTable* table = nullptr;  ///< null: no world current and no object made here yet
};
extern constinit thread_local CurrentSlots t_currentSlots;
/// Makes `table` current on this thread; null: the thread's own table (made on first use).
void SetCurrentSlots(ObjectSlotTable* table);
}  // namespace detail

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

    /// Unique among the live objects of one world (of its slot table), not across worlds.
    uint32_t instanceId() const { return slot_; }
    uint32_t generation() const { return generation_; }
    /// The number of the slot table (the world's) the object was made in.
    uint32_t slotTableNumber() const;
    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }

private:
    friend class RefBase;
    uint32_t slot_;
    uint32_t generation_;
    // Where the slot was taken, so that the object frees it there whichever world is current.
    detail::ObjectSlotTable* table_;
    std::string name_;
};

/// Weak reference: reads as null once the object is destroyed. Cheap to copy, never allocates.
class RefBase {
public:
    RefBase() = default;
    explicit RefBase(const Object* o) { Reset(o); }
    /// Null once the object is destroyed, and while a world other than the object's is current.
    Object* GetObject() const {
        // Same table means the slot was taken there, so it is inside it: no bounds check needed.
        // The thread-local is named at each use, not bound to a reference: the sanitizer's null
        // check on such a reference misfires once the linker rewrites the thread-local access.
        if (detail::t_currentSlots.number != table_) return nullptr;
        const detail::ObjectSlot& s = detail::t_currentSlots.slots[slot_];
        return s.generation == generation_ ? s.object : nullptr;
    }
    void Reset(const Object* o = nullptr);
    explicit operator bool() const { return GetObject() != nullptr; }
    bool operator==(const RefBase& o) const { return GetObject() == o.GetObject(); }

private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
    uint32_t table_ = 0;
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
