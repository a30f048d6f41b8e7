#include "engine/core/Object.h"

#include <cassert>
#include <vector>

namespace engine {
namespace {
// Slot table behind Ref: a reference stores (slot, generation); a slot's generation changes when
// its object dies, so stale references read null without any bookkeeping on the object.
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
struct SlotTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never used: a default Ref reads null
    std::vector<uint32_t> free;
};
SlotTable& Table() {
    static SlotTable t;
    return t;
}
}  // namespace

const TypeInfo& Object::StaticType() {
    static const TypeInfo info = [] {
        TypeInfo i;
        i.fullName = "engine.Object";
        i.shortName = "Object";
        return i;
    }();
    return info;
}

Object::Object() {
    SlotTable& t = Table();
    if (!t.free.empty()) {
        slot_ = t.free.back();
        t.free.pop_back();
    } else {
        slot_ = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back(Slot{});
    }
    t.slots[slot_].object = this;
    generation_ = t.slots[slot_].generation;
}

Object::Object(const Object& other) : Object() { name_ = other.name_; }

Object::~Object() {
    SlotTable& t = Table();
    Slot& s = t.slots[slot_];
    assert(s.object == this);
    s.object = nullptr;
    ++s.generation;
    t.free.push_back(slot_);
}

Object* RefBase::GetObject() const {
    if (slot_ == 0) return nullptr;
    const Slot& s = Table().slots[slot_];
    return s.generation == generation_ ? s.object : nullptr;
}

void RefBase::Reset(const Object* o) {
    if (!o) {
        slot_ = 0;
        generation_ = 0;
        return;
    }
    slot_ = o->slot_;
    generation_ = o->generation_;
}

}  // namespace engine
