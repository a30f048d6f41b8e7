#pragma once
// Include in one file of a benchmark program: replaces the global operator new so the program
// can show how many heap allocations a steady frame makes (read g_allocations around it).
// Setting g_traceAllocations prints the call stack of each allocation to stderr (module offsets:
// feed them to addr2line -f -C -e <program>), to find what allocated.
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

inline std::atomic<long long> g_allocations{0};
inline bool g_traceAllocations = false;

inline void TraceAllocation(std::size_t n) {
    static thread_local bool inside = false;
    if (inside) return;
    inside = true;
    void* frames[24];
    int count = backtrace(frames, 24);
    char line[64];
    int len = 0;
    const char* head = "allocation of ";
    while (head[len]) line[len] = head[len], ++len;
    char digits[24];
    int d = 0;
    do {
        digits[d++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n);
    while (d) line[len++] = digits[--d];
    line[len++] = '\n';
    (void)!write(2, line, static_cast<std::size_t>(len));
    backtrace_symbols_fd(frames, count, 2);
    inside = false;
}

void* operator new(std::size_t n) {
    ++g_allocations;
    if (g_traceAllocations) [[unlikely]]
        TraceAllocation(n);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
