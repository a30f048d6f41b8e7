/*
 * Feeds hand-built SDL mouse, finger, key and window events to one InputTranslator and checks
 * which pointer events come out. The fixture gives it a window of 540 x 960 and a drawable of 1080
 * x 1920, so a mouse position is doubled and its y is turned round to count from the bottom. The
 * translator remembers whether the left button is held, so the order of calls within a test
 * matters: a release or a loss of focus yields an Up only after an accepted press.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>

#include "engine/backend/desktop/InputTranslator.h"

using namespace engine;
using Kind = PointerEvent::Kind;

namespace {
// The defaults describe the left button of an ordinary mouse. Passing SDL_TOUCH_MOUSEID as which
// marks a mouse event that SDL made up from a touch.
SDL_Event Button(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x, e.button.y = y;
    return e;
}
SDL_Event Motion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x, e.motion.y = y;
    return e;
}
// Finger positions are fractions of the window from 0 to 1 with y growing downwards, unlike the
// mouse events, which carry window coordinates.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x, e.tfinger.y = y;
    return e;
}

struct InputTranslatorTest : ::testing::Test {
    InputTranslator t;
    // A 540 x 960 window on a display of twice the density.
    InputTranslatorTest() { t.SetSizes(540, 960, 1080, 1920); }
};
}  // namespace

TEST_F(InputTranslatorTest, LeftButtonIsPointerZeroInDrawablePixelsFromTheBottom) {
    auto down = t.Translate(Button(SDL_MOUSEBUTTONDOWN, 10, 20));
    ASSERT_TRUE(down);
    EXPECT_EQ(down->kind, Kind::Down);
    EXPECT_EQ(down->pointerId, 0);
    EXPECT_FLOAT_EQ(down->position.x, 20);
    // Window y 20 is 40 drawable pixels below the top, hence 1880 from the bottom.
    EXPECT_FLOAT_EQ(down->position.y, 1920 - 40);
    auto move = t.Translate(Motion(270, 480));
    ASSERT_TRUE(move);
    EXPECT_EQ(move->kind, Kind::Move);
    EXPECT_FLOAT_EQ(move->position.x, 540);
    EXPECT_FLOAT_EQ(move->position.y, 960);
    auto up = t.Translate(Button(SDL_MOUSEBUTTONUP, 540, 960));
    ASSERT_TRUE(up);
    EXPECT_EQ(up->kind, Kind::Up);
    EXPECT_FLOAT_EQ(up->position.y, 0);
}

TEST_F(InputTranslatorTest, OtherButtonsTouchMadeMiceAndUnpairedReleasesAreDropped) {
    EXPECT_FALSE(t.Translate(Button(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_RIGHT)));
    EXPECT_FALSE(t.Translate(Button(SDL_MOUSEBUTTONDOWN, 1, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)));
    EXPECT_FALSE(t.Translate(Motion(1, 1, SDL_TOUCH_MOUSEID)));
    // No press has been accepted yet, since the right button and the touch-made press were both
    // dropped, so this release has nothing to end.
    EXPECT_FALSE(t.Translate(Button(SDL_MOUSEBUTTONUP, 1, 1)));
    ASSERT_TRUE(t.Translate(Button(SDL_MOUSEBUTTONDOWN, 1, 1)));
    EXPECT_FALSE(t.Translate(Button(SDL_MOUSEBUTTONDOWN, 1, 1))) << "a second press without a release";
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    EXPECT_FALSE(t.Translate(key));
}

TEST_F(InputTranslatorTest, FingersArePointersOfTheirTouchIds) {
    // Fractions scale by the drawable size and y is flipped: (0.5, 0.25) becomes 0.5 * 1080 = 540
    // and (1 - 0.25) * 1920 = 1440. Finger 7 goes down while 3 is still held, and each keeps its
    // own id.
    const struct {
        Uint32 type;
        SDL_FingerID id;
        float x, y;
        Kind kind;
        float px, py;
    } kCases[] = {
        {SDL_FINGERDOWN, 3, 0.5f, 0.25f, Kind::Down, 540, 1440},
        {SDL_FINGERMOTION, 3, 0.0f, 1.0f, Kind::Move, 0, 0},
        {SDL_FINGERDOWN, 7, 1.0f, 0.0f, Kind::Down, 1080, 1920},
        {SDL_FINGERUP, 3, 0.25f, 0.5f, Kind::Up, 270, 960},
    };
    for (const auto& c : kCases) {
        auto p = t.Translate(Finger(c.type, c.id, c.x, c.y));
        ASSERT_TRUE(p);
        EXPECT_EQ(p->kind, c.kind);
        EXPECT_EQ(p->pointerId, c.id);
        EXPECT_FLOAT_EQ(p->position.x, c.px);
        EXPECT_FLOAT_EQ(p->position.y, c.py);
    }
}

TEST_F(InputTranslatorTest, LosingFocusMidPressEndsThePressWhereThePointerLastWas) {
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_FALSE(t.Translate(focus)) << "nothing to end";
    ASSERT_TRUE(t.Translate(Button(SDL_MOUSEBUTTONDOWN, 5, 5)));
    auto up = t.Translate(focus);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->kind, Kind::Up);
    EXPECT_TRUE(std::isnan(up->position.x)) << "the event system then uses the last known position";
    EXPECT_FALSE(t.mouseDown());
    // The loss of focus already ended the press, so the real release that follows must not produce
    // a second Up.
    EXPECT_FALSE(t.Translate(Button(SDL_MOUSEBUTTONUP, 5, 5)));
}
