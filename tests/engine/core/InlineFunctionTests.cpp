#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

#include "engine/core/InlineFunction.h"

using engine::InlineFunction;

namespace {

// Counts live copies of a capture, so leaks and double destruction show.
struct Counted {
    static inline int live = 0;
    std::shared_ptr<int> hits = std::make_shared<int>(0);
    Counted() { ++live; }
    Counted(const Counted& o) : hits(o.hits) { ++live; }
    Counted(Counted&& o) noexcept : hits(o.hits) { ++live; }
    ~Counted() { --live; }
};

template <size_t Padding>
InlineFunction<void()> Make(const Counted& c) {
    std::array<char, Padding> pad{};
    return [c, pad] { *c.hits += 1 + pad[0]; };
}

template <size_t Padding>
void CopiesMovesAndResets() {
    Counted::live = 0;
    {
        Counted c;
        InlineFunction<void()> f = Make<Padding>(c);
        InlineFunction<void()> copy = f;
        InlineFunction<void()> moved = std::move(f);
        EXPECT_FALSE(f);
        copy();
        moved();
        EXPECT_EQ(*c.hits, 2);
        copy = moved;  // replaces what it held
        copy();
        EXPECT_EQ(*c.hits, 3);
        moved = nullptr;
        EXPECT_FALSE(moved);
        EXPECT_EQ(Counted::live, 2);  // c and copy's capture
    }
    EXPECT_EQ(Counted::live, 0);
}

}  // namespace

// Captures that fit stay in place and larger ones go to the heap; both copy, move, call and let
// go of their capture exactly once.
TEST(InlineFunction, SmallAndLargeCapturesCopyMoveCallAndReleaseOnce) {
    CopiesMovesAndResets<1>();
    CopiesMovesAndResets<64>();
}

TEST(InlineFunction, EmptySourcesMakeAnEmptyFunction) {
    EXPECT_FALSE(InlineFunction<void()>(std::function<void()>{}));
    EXPECT_FALSE(InlineFunction<void()>(static_cast<void (*)()>(nullptr)));
    EXPECT_FALSE(InlineFunction<void()>(nullptr));
    InlineFunction<int(int)> twice = [](int v) { return 2 * v; };
    EXPECT_EQ(twice(21), 42);
}
