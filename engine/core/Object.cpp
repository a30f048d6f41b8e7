#include "engine/core/Object.h"

#include <cassert>
#include <vector>

namespace engine {
namespace {
detail::ObjectSlotTable& Table() { return detail::g_objectSlots; }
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
    detail::ObjectSlotTable& t = Table();
    if (!t.free.empty()) {
        slot_ = t.free.back();
        t.free.pop_back();
    } else {
        slot_ = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back(detail::ObjectSlot{});
        // Room for every slot to be free at once: destroying an object never allocates.
        t.free.reserve(t.slots.capacity());
    }
    t.slots[slot_].object = this;
    generation_ = t.slots[slot_].generation;
}

Object::Object(const Object& other) : Object() { name_ = other.name_; }

Object::~Object() {
    detail::ObjectSlotTable& t = Table();
    detail::ObjectSlot& s = t.slots[slot_];
    assert(s.object == this);
    s.object = nullptr;
    ++s.generation;
    t.free.push_back(slot_);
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
