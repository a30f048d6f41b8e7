#pragma once
#include <optional>

#include "engine/core/Math.h"

union SDL_Event;

namespace engine {

/// A pointer event in engine terms: screen pixels of the drawable, origin bottom-left.
struct PointerEvent {
    enum class Kind { Down, Move, Up };
    Kind kind = Kind::Down;
    int pointerId = 0;
    Vector2 position{0, 0};
};

// Mouse and touch events of SDL as pointers. The left mouse button is pointer 0; a finger is the
// pointer of its touch id. Mouse events SDL makes up from touches are dropped (the touches
// themselves arrive). Window coordinates are scaled to drawable pixels for high-DPI windows.
class InputTranslator {
public:
    static constexpr int kMousePointer = 0;

    /// The window's size in window coordinates and its drawable size in pixels.
    void SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
    /// The pointer event an SDL event stands for, if any.
    std::optional<PointerEvent> Translate(const SDL_Event& event);
    bool mouseDown() const { return mouseDown_; }

private:
    Vector2 FromWindow(float x, float y) const;
    Vector2 FromNormalized(float x, float y) const;

    int windowWidth_ = 1, windowHeight_ = 1;
    int pixelWidth_ = 1, pixelHeight_ = 1;
    bool mouseDown_ = false;
};

}  // namespace engine
