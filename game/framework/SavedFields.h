#pragma once
#include <limits>
#include <memory>
#include <type_traits>

#include "engine/core/Object.h"

namespace Pellora {

namespace Systems {
class TypeNameStack;
}

/// One saved member: where it lives and what it holds. Records are data objects (an
/// engine::Object with declared fields) held by shared pointer, so that the save data and the
/// member share the one object.
struct SavedField {
    enum class Kind { Int, Bool, Double, Record, TypeStack };
    Kind kind;
    void* slot;
    const engine::TypeInfo* recordType = nullptr;
    std::shared_ptr<engine::Object> (*getRecord)(const void* slot) = nullptr;
    /// False (and nothing changes) when the record is not of the member's type.
    bool (*setRecord)(void* slot, const std::shared_ptr<engine::Object>& record) = nullptr;
};

// The saved-member declaration: a service lists its saved members once, in DescribeSaved:
//     void DescribeSaved(SavedFields& f) override {
//         f("Orvo.Level.CurrentLevelNumber", currentLevelNumber);
//     }
// and the save service visits that list to store defaults, save and load.
class SavedFields {
public:
    virtual ~SavedFields() = default;
    virtual void Field(const char* key, const SavedField& field) = 0;

    void operator()(const char* key, int& value) { Field(key, {SavedField::Kind::Int, &value}); }
    void operator()(const char* key, bool& value) { Field(key, {SavedField::Kind::Bool, &value}); }
    void operator()(const char* key, double& value) { Field(key, {SavedField::Kind::Double, &value}); }
    void operator()(const char* key, std::shared_ptr<Systems::TypeNameStack>& value) {
        Field(key, {SavedField::Kind::TypeStack, &value});
    }
    template <class R, class = std::enable_if_t<std::is_base_of_v<engine::Object, R>>>
    void operator()(const char* key, std::shared_ptr<R>& record) {
        SavedField f{SavedField::Kind::Record, &record};
        f.recordType = &R::StaticType();
        f.getRecord = [](const void* slot) -> std::shared_ptr<engine::Object> {
            return *static_cast<const std::shared_ptr<R>*>(slot);
        };
        f.setRecord = [](void* slot, const std::shared_ptr<engine::Object>& value) {
            auto typed = std::dynamic_pointer_cast<R>(value);
            if (!typed) return false;
            *static_cast<std::shared_ptr<R>*>(slot) = std::move(typed);
            return true;
        };
        Field(key, f);
    }
};

/// Saved counters (games played, won, failed, the highest level) stop at the largest int instead of
/// wrapping round: a save may hold any int, and a counter read from it only ever goes up.
inline void IncrementSaturating(int& counter) {
    if (counter < std::numeric_limits<int>::max()) ++counter;
}

/// A saved count below what the game can use (a level number under 1, a negative tally) is
/// replaced by `least`, with a warning naming the key: a hand-edited or corrupt save must not
/// reach the level lines and the analytics reports as it stands.
void KeepSavedAtLeast(int& value, int least, const char* key);

}  // namespace Pellora
