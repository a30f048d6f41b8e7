/*
 * Turns SDL mouse and finger events into PointerEvents in drawable pixels with y pointing up.
 * Translate picks the kind and pointer id, and leaves the position to FromWindow for the mouse or
 * FromNormalized for fingers, both of which use the sizes last given to SetSizes. mouseDown_
 * carries the left button's state between events, so that mouse Down and Up strictly alternate.
 */
#include "engine/backend/desktop/InputTranslator.h"

#include <SDL.h>

#include <algorithm>
#include <limits>

namespace engine {

void InputTranslator::SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    // At least 1, as FromWindow divides by the window size.
    windowWidth_ = std::max(windowWidth, 1);
    windowHeight_ = std::max(windowHeight, 1);
    pixelWidth_ = std::max(pixelWidth, 1);
    pixelHeight_ = std::max(pixelHeight, 1);
}

Vector2 InputTranslator::FromWindow(float x, float y) const {
    float sx = static_cast<float>(pixelWidth_) / static_cast<float>(windowWidth_);
    float sy = static_cast<float>(pixelHeight_) / static_cast<float>(windowHeight_);
    // With an 800x600 window and a 1600x1200 drawable, (100, 50) scales by 2 to (200, 100) and
    // flips to (200, 1100).
    return {x * sx, static_cast<float>(pixelHeight_) - y * sy};
}

Vector2 InputTranslator::FromNormalized(float x, float y) const {
    // SDL gives finger positions as fractions of the window, so the drawable size alone scales
    // them.
    return {x * static_cast<float>(pixelWidth_), (1.0f - y) * static_cast<float>(pixelHeight_)};
}

std::optional<PointerEvent> InputTranslator::Translate(const SDL_Event& e) {
    using Kind = PointerEvent::Kind;
    auto at = [](Kind kind, int id, Vector2 p) { return PointerEvent{kind, id, p}; };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return std::nullopt;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (down == mouseDown_) return std::nullopt;  // a release seen without its press, or twice
            mouseDown_ = down;
            Vector2 p = FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            return at(down ? Kind::Down : Kind::Up, kMousePointer, p);
        }
        // Moves are passed on whether or not the button is held.
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            return at(Kind::Move, kMousePointer, FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Kind kind = e.type == SDL_FINGERDOWN ? Kind::Down : e.type == SDL_FINGERUP ? Kind::Up : Kind::Move;
            return at(kind, static_cast<int>(e.tfinger.fingerId), FromNormalized(e.tfinger.x, e.tfinger.y));
        }
        case SDL_WINDOWEVENT:
            // A window that loses focus mid-press never hears the release: end the press here.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && mouseDown_) {
                // Cleared so that a release arriving later is dropped above and makes no second
                // Up.
                mouseDown_ = false;
                float nowhere = std::numeric_limits<float>::quiet_NaN();  // the event system keeps the last position
                return at(Kind::Up, kMousePointer, {nowhere, nowhere});
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

}  // namespace engine
