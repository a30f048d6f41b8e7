#pragma once
#include <array>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Canvas;
class Graphic;

namespace ui {

/// One element to draw; the list runs back to front. Pointers are valid for the frame only.
struct UIDrawItem {
    /// An Image or a Text: the renderer reads its sprite, fill, text, font size and alignment.
    const Graphic* graphic = nullptr;
    /// The canvas whose place in the draw order this element draws in.
    const Canvas* canvas = nullptr;
    /// The graphic's colour, its alpha multiplied by the canvas groups above it.
    Color color;
    /// Lower-left, upper-left, upper-right, lower-right: screen pixels (origin bottom-left), or
    /// world units on a world-space canvas.
    std::array<Vector3, 4> corners;
    /// Screen pixels per canvas unit; font sizes are in canvas units.
    float scale = 1;
    bool worldSpace = false;
};

/// Lays out and lists what the canvases draw (visible: active, enabled, alpha above zero). Returns
/// the draw calls a batching renderer needs: runs of items sharing a canvas and a texture.
int BuildDrawList(const std::vector<Canvas*>& drawOrder, std::vector<UIDrawItem>& out);

}  // namespace ui
}  // namespace engine
