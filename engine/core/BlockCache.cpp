#include "engine/core/BlockCache.h"

namespace engine::detail {
namespace {
// Trivially constructed and destructed: the hot path reads it without any first-use check.
struct FreeLists {
    void* head[kBlockClasses];
    std::size_t count[kBlockClasses];
    std::size_t bytes;
    std::size_t takes;  // since the last ReleaseIdleBlocks
    bool armed;  // the thread's reaper is registered
    bool gone;   // the thread is ending: blocks freed from now on go to the heap
};
thread_local constinit FreeLists t_lists{};

void ReleaseAll(FreeLists& l) {
    for (std::size_t c = 0; c < kBlockClasses; ++c) {
        void* p = l.head[c];
        while (p) {
            void* next = *static_cast<void**>(p);
            ::operator delete(p);
            p = next;
        }
        l.head[c] = nullptr;
        l.count[c] = 0;
    }
    l.bytes = 0;
}

// Gives the waiting blocks back to the heap when the thread ends.
struct Reaper {
    bool armed = false;
    ~Reaper() {
        t_lists.gone = true;
        ReleaseAll(t_lists);
    }
};
thread_local Reaper t_reaper;

std::size_t ClassOf(std::size_t size) { return (size + kBlockGrain - 1) / kBlockGrain; }

// Once per thread that keeps blocks: touching the reaper registers its destructor.
void Arm(FreeLists& l) {
    t_reaper.armed = true;
    l.armed = true;
}
}  // namespace

void* TakeBlock(std::size_t size) {
    std::size_t c = ClassOf(size);
    if (!kKeepBlocks || c >= kBlockClasses || c == 0) return ::operator new(size);
    FreeLists& l = t_lists;
    ++l.takes;
    if (void* p = l.head[c]) {
        l.head[c] = *static_cast<void**>(p);
        --l.count[c];
        l.bytes -= c * kBlockGrain;
        return p;
    }
    // The whole class size, so that the block can serve any size of its class later.
    return ::operator new(c * kBlockGrain);
}

void GiveBlock(void* p, std::size_t size) noexcept {
    if (!p) return;
    std::size_t c = ClassOf(size);
    FreeLists& l = t_lists;
    if (!kKeepBlocks || c >= kBlockClasses || c == 0 || l.gone || l.bytes + c * kBlockGrain > kMaxCachedBytes) {
        ::operator delete(p);
        return;
    }
    if (!l.armed) [[unlikely]]
        Arm(l);
    *static_cast<void**>(p) = l.head[c];
    l.head[c] = p;
    ++l.count[c];
    l.bytes += c * kBlockGrain;
}

void ReleaseIdleBlocks() {
    FreeLists& l = t_lists;
    if (l.takes == 0 && l.bytes > 0) ReleaseAll(l);
    l.takes = 0;
}

std::size_t CachedBlocks(std::size_t size) {
    std::size_t c = ClassOf(size);
    return c < kBlockClasses ? t_lists.count[c] : 0;
}

}  // namespace engine::detail
