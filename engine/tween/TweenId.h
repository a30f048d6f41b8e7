#pragma once
#include <cstdint>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

/// What tweens are found and killed by: an engine object (by identity, so a destroyed object's
/// successor at the same address is a different id), any other pointer, or a plain number.
class TweenId {
public:
    constexpr TweenId() = default;
    constexpr TweenId(std::nullptr_t) {}
    TweenId(const Object* object) {
        if (object)
            key_ = kObjectTag | (static_cast<uint64_t>(object->generation() & 0x3fffffffu) << 32) | object->instanceId();
    }
    template <class T, class = std::enable_if_t<!std::is_base_of_v<Object, T>>>
    TweenId(const T* pointer) : key_(pointer ? kPointerTag | reinterpret_cast<uintptr_t>(pointer) : 0) {}
    /// A number id; 0 is no id.
    static constexpr TweenId Key(uint64_t n) {
        TweenId id;
        id.key_ = n & ~kTagMask;
        return id;
    }

    uint64_t key() const { return key_; }
    explicit operator bool() const { return key_ != 0; }
    bool operator==(const TweenId& o) const { return key_ == o.key_; }

private:
    static constexpr uint64_t kTagMask = 3ull << 62;
    static constexpr uint64_t kObjectTag = 2ull << 62;
    static constexpr uint64_t kPointerTag = 1ull << 62;
    uint64_t key_ = 0;
};

}  // namespace engine
