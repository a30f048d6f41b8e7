#pragma once
#include <cstddef>
#include <new>

namespace engine::detail {

// Game objects, their components and their component lists are made and destroyed by the
// thousand (templates copied, effects spawned and destroyed, a level torn down while the next is
// built), each a small block of one of a few sizes. Freed blocks wait in a per-thread list by size
// and serve the next block of that size, which costs a few instructions instead of a trip through
// the heap. A block may be freed on another thread than the one that took it: it then waits in
// that thread's lists.
//
// Waiting blocks serve one size only, so they are not kept for long: a frame that takes none
// gives them all back to the heap (ReleaseIdleBlocks), where they serve anything again.
// Known limit: within a busy stretch the lists keep up to kMaxCachedBytes per thread, however
// few of those blocks are taken again.
// Under AddressSanitizer every block goes back to the heap, so a use after destruction is caught
// (GCC names the sanitizer with a macro, Clang with a feature).
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kKeepBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kKeepBlocks = false;
#else
inline constexpr bool kKeepBlocks = true;
#endif
#else
inline constexpr bool kKeepBlocks = true;
#endif
inline constexpr std::size_t kBlockGrain = 16;
inline constexpr std::size_t kBlockClasses = 64;  // blocks up to 1 KiB; larger ones use the heap
inline constexpr std::size_t kMaxCachedBytes = std::size_t{32} << 20;

void* TakeBlock(std::size_t size);
void GiveBlock(void* block, std::size_t size) noexcept;
/// Called once a frame: when no block was taken since the last call, the waiting blocks go back
/// to the heap.
void ReleaseIdleBlocks();
/// Blocks of `size` now waiting on this thread (tests).
std::size_t CachedBlocks(std::size_t size);

/// std::allocator's interface over the block cache, for the lists that come and go with objects.
template <class T>
struct BlockAllocator {
    using value_type = T;
    BlockAllocator() = default;
    template <class U>
    BlockAllocator(const BlockAllocator<U>&) {}
    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= kBlockGrain);
        return static_cast<T*>(TakeBlock(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { GiveBlock(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const BlockAllocator<U>&) const {
        return true;
    }
};

}  // namespace engine::detail
