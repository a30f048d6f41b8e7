#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

/// Key → first entry of an intrusive list, for kill-by-id and kill-by-target. Open addressing
/// with linear probing and backward-shift removal: no node allocation per insert, so tweens made
/// and killed in a steady frame allocate nothing once the table has grown to its working size.
class TweenIndex {
public:
    static constexpr uint32_t kNone = 0xffffffffu;

    explicit TweenIndex(size_t capacity = 64) { Reserve(capacity); }
    /// Room for n keys without rehashing.
    void Reserve(size_t n);
    uint32_t Find(uint64_t key) const;
    /// Inserts or replaces; key 0 is not stored.
    void Set(uint64_t key, uint32_t head);
    void Erase(uint64_t key);
    size_t size() const { return size_; }

private:
    struct Bucket {
        uint64_t key = 0;
        uint32_t head = kNone;
    };
    size_t Home(uint64_t key) const;
    void Rehash(size_t buckets);

    std::vector<Bucket> buckets_;
    size_t mask_ = 0;
    size_t size_ = 0;
};

}  // namespace engine
