#include "engine/core/Object.h"

#include <atomic>
#include <cassert>
#include <vector>

namespace engine {
namespace detail {
namespace {
std::atomic<uint32_t> g_nextTableNumber{1};

// The table of objects made on this thread while no world is current, released when the thread
// ends. One made after that (by a thread-exit destructor) is never released.
constinit thread_local bool t_threadEnded = false;
constinit thread_local ObjectSlotTable* t_ownTable = nullptr;
struct ThreadTable {
    ~ThreadTable() {
        t_threadEnded = true;
        if (!t_ownTable) return;
        if (t_currentSlots.table == t_ownTable) t_currentSlots = CurrentSlots{};
        ObjectSlotTable::Release(t_ownTable);
        t_ownTable = nullptr;
    }
};
ObjectSlotTable* OwnTable() {
    if (!t_ownTable) {
        t_ownTable = ObjectSlotTable::Make();
        if (!t_threadEnded) {
            static thread_local ThreadTable releasesAtExit;
            (void)releasesAtExit;
        }
    }
    return t_ownTable;
}
}  // namespace

constinit thread_local CurrentSlots t_currentSlots;

void SetCurrentSlots(ObjectSlotTable* table) {
    if (!table) table = t_ownTable;  // made when the first object needs it
    if (!table) {
        t_currentSlots = CurrentSlots{};
        return;
    }
    t_currentSlots = CurrentSlots{table->number, table->slots.data(), table};
}

ObjectSlotTable* ObjectSlotTable::Make() {
    // Known limit: table numbers wrap after 2^32 - 2 tables; a reference kept that long could
    // then read an object of a much later world.
    uint32_t number;
    do number = g_nextTableNumber.fetch_add(1, std::memory_order_relaxed);
    while (number == 0 || number == kNoTable);
    auto* table = new ObjectSlotTable();
    table->slots.emplace_back();  // slot 0 stays empty: a plain event receiver reads it
    table->number = number;
    table->owned = true;
    return table;
}

void ObjectSlotTable::Release(ObjectSlotTable* table) {
    assert(table->owned);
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

Object::Object() {
    if (!detail::t_currentSlots.table) [[unlikely]]
        detail::SetCurrentSlots(detail::OwnTable());
    table_ = detail::t_currentSlots.table;
    slot_ = table_->Take(this);
    generation_ = table_->slots[slot_].generation;
    detail::t_currentSlots.slots = table_->slots.data();  // it may have grown
}

Object::Object(const Object& other) : Object() { name_ = other.name_; }

Object::~Object() {
    assert(table_->slots[slot_].object == this);
    table_->Give(slot_);
}

uint32_t Object::slotTableNumber() const { return table_->number; }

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
