/*
 * Hash table from a nonzero key to the head of a list, probed linearly in a power-of-two array. At
 * least half the buckets stay empty, which is what lets a search for an absent key stop; key 0
 * marks an empty bucket. Set and Reserve grow the array through Rehash, and Erase closes the gap
 * it makes.
 */
#include "engine/tween/TweenIndex.h"

namespace engine {

size_t TweenIndex::Home(uint64_t key) const {
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdull;
    key ^= key >> 33;
    return static_cast<size_t>(key) & mask_;
}

// For n = 250 this gives 512 buckets; the table never shrinks.
void TweenIndex::Reserve(size_t n) {
    size_t buckets = 16;
    while (buckets < n * 2) buckets *= 2;
    if (buckets > buckets_.size()) Rehash(buckets);
}

void TweenIndex::Rehash(size_t buckets) {
    std::vector<Bucket> old = std::move(buckets_);
    buckets_.assign(buckets, Bucket{});
    mask_ = buckets - 1;
    // Set counts the keys again as it reinserts them.
    size_ = 0;
    for (const Bucket& b : old)
        if (b.key) Set(b.key, b.head);
}

uint32_t TweenIndex::Find(uint64_t key) const {
    if (!key) return kNone;
    for (size_t i = Home(key);; i = (i + 1) & mask_) {
        const Bucket& b = buckets_[i];
        if (b.key == key) return b.head;
        if (!b.key) return kNone;
    }
}

void TweenIndex::Set(uint64_t key, uint32_t head) {
    if (!key) return;
    if ((size_ + 1) * 2 > buckets_.size()) Rehash(buckets_.size() * 2);
    for (size_t i = Home(key);; i = (i + 1) & mask_) {
        Bucket& b = buckets_[i];
        if (b.key == key) {
            b.head = head;
            return;
        }
        if (!b.key) {
            b = Bucket{key, head};
            ++size_;
            return;
        }
    }
}

void TweenIndex::Erase(uint64_t key) {
    if (!key) return;
    size_t i = Home(key);
    while (buckets_[i].key != key) {
        if (!buckets_[i].key) return;
        i = (i + 1) & mask_;
    }
    // Shift later members of the probe run back so that no lookup stops early at the hole.
    for (size_t j = (i + 1) & mask_;; j = (j + 1) & mask_) {
        if (!buckets_[j].key) break;
        size_t home = Home(buckets_[j].key);
        // A member stays if its home lies after the hole, wrapping included: with 8 buckets, i = 6
        // and j = 1, home 7 stays but home 6 moves.
        bool stays = (j > i) ? (home > i && home <= j) : (home > i || home <= j);
        if (stays) continue;
        buckets_[i] = buckets_[j];
        i = j;
    }
    buckets_[i] = Bucket{};
    --size_;
}

}  // namespace engine
