/*
 * Draws random list indexes for the GetRandom templates, from one generator seeded on first use
 * and shared by all draws.
 */
#include "game/util/ListExtentions.h"

namespace Pellora::ListExtentions::detail {

std::mt19937& RandomEngine() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

size_t DrawIndex(size_t count) {
    // Must come before the draw, since count - 1 would wrap round for 0.
    if (count == 0) throw engine::Error("GetRandom: the list is empty");
    return std::uniform_int_distribution<size_t>(0, count - 1)(RandomEngine());
}

size_t DrawIndexExcluding(size_t count, const std::vector<int>& excluded) {
    auto isExcluded = [&](size_t i) {
        return std::find(excluded.begin(), excluded.end(), static_cast<int>(i)) != excluded.end();
    };
    // Counting real indexes makes repeated or out-of-range exclusions harmless. With count 5 and
    // {1, 3} excluded, allowed is 3 and pick 1 gives index 2.
    size_t allowed = 0;
    for (size_t i = 0; i < count; ++i) allowed += isExcluded(i) ? 0 : 1;
    if (allowed == 0) throw engine::Error("GetRandom: every index of the list is excluded");
    size_t pick = std::uniform_int_distribution<size_t>(0, allowed - 1)(RandomEngine());
    for (size_t i = 0; i < count; ++i) {
        if (isExcluded(i)) continue;
        if (pick-- == 0) return i;
    }
    return 0;  // unreachable: pick < allowed
}

}  // namespace Pellora::ListExtentions::detail
