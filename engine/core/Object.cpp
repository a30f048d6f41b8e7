#include "engine/core/Object.h"

#include <atomic>
#include <cassert>
#include <vector>

namespace engine {
namespace detail {
namespace {
// The process table is never destroyed: objects held by statics may die after everything else.
union ProcessTable {
    ObjectSlotTable table;
    constexpr ProcessTable() : table{.number = 1, .owned = true} {}
    ~ProcessTable() {}
};
constinit ProcessTable g_processTable;
std::atomic<uint32_t> g_nextTableNumber{2};
}  // namespace

constinit thread_local ObjectSlotTable* t_currentSlots = &g_processTable.table;

ObjectSlotTable& ProcessSlots() { return g_processTable.table; }

ObjectSlotTable* ObjectSlotTable::MakeWorldTable() {
    auto* t = new ObjectSlotTable{.number = g_nextTableNumber.fetch_add(1, std::memory_order_relaxed), .owned = true};
    // Known limit: table numbers wrap after 2^32 - 2 worlds; a reference kept that long could
    // then read an object of a much later world.
    return t;
}

void ObjectSlotTable::ReleaseWorldTable(ObjectSlotTable* table) {
    assert(table != &g_processTable.table && table->owned);
    table->owned = false;
    if (table->live == 0) delete table;
}

uint32_t ObjectSlotTable::Take(Object* object) {
    uint32_t slot;
    if (!free.empty()) {
        slot = free.back();
        free.pop_back();
    } else {
        if (slots.empty()) slots.emplace_back();  // slot 0 stays empty
        slot = static_cast<uint32_t>(slots.size());
        slots.push_back(ObjectSlot{});
        // Room for every slot to be free at once: destroying an object never allocates.
        free.reserve(slots.capacity());
    }
    slots[slot].object = object;
    ++live;
    return slot;
}

void ObjectSlotTable::Give(uint32_t slot) {
    ObjectSlot& s = slots[slot];
    s.object = nullptr;
    ++s.generation;
    free.push_back(slot);
    if (--live == 0 && !owned) delete this;
}
}  // namespace detail

const TypeInfo& Object::StaticType() {
    static const TypeInfo info = [] {
        TypeInfo i;
        i.fullName = "engine.Object";
        i.shortName = "Object";
        return i;
    }();
    return info;
}

Object::Object() : table_(detail::t_currentSlots) {
    slot_ = table_->Take(this);
    generation_ = table_->slots[slot_].generation;
}

Object::Object(const Object& other) : Object() { name_ = other.name_; }

Object::~Object() {
    assert(table_->slots[slot_].object == this);
    table_->Give(slot_);
}

void RefBase::Reset(const Object* o) {
    if (!o) {
        slot_ = 0;
        generation_ = 0;
        table_ = 0;
        return;
    }
    slot_ = o->slot_;
    generation_ = o->generation_;
    table_ = o->table_->number;
}

}  // namespace engine
