#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Canvas;
class CanvasGroup;
class Graphic;
class RectTransform;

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
/// One canvas' part of BuildDrawList, appended to `out`; returns its draw calls (a canvas always
/// starts a new one, so the parts' calls add up to the whole list's).
int AppendCanvasItems(Canvas& canvas, std::vector<UIDrawItem>& out);

// What a build of one canvas' part reads, so that a part can be kept while all of it stands. Keys
// are compared bit for bit; poses and layout values through their stamps, the public fields a
// build reads (colours, group alphas, sprites, canvas settings) as they are. Equal keys in the same
// order mean the build would lay out nothing anew and list the same items. What the renderer reads
// from the graphic itself (text, font size, fill) is not keyed.

/// The canvas as a whole: where its frame comes from and how the root maps it onto the screen.
struct CanvasDrawKey {
    const Canvas* canvas = nullptr;
    const RectTransform* rect = nullptr;
    const Canvas* root = nullptr;
    /// World-space roots: the rectangle's pose stamp (corners go through world matrices).
    uint64_t pose = 0;
    Vector2 center{0, 0};
    float scale = 0;
    int renderMode = 0;
    uint8_t active = 0, rootIsRoot = 0;
};

/// One rectangle a build looked at: on the way up from the canvas (its frame and the rectangles it
/// is laid out in), or below it, whether it was then drawn, skipped or hidden.
struct NodeDrawKey {
    const RectTransform* node = nullptr;
    const Graphic* graphic = nullptr;
    /// What a draw call batches on: the image's sprite, or the graphic's type.
    const void* texture = nullptr;
    const CanvasGroup* group = nullptr;
    const Canvas* canvas = nullptr;
    uint64_t pose = 0, layout = 0;
    Color color;
    float groupAlpha = 0;
    uint32_t children = 0;
    uint8_t active = 0, overrideSorting = 0;
};

/// Appends the keys of what AppendCanvasItems reads now, and sets `canvasKey`.
void AppendDrawKeys(Canvas& canvas, CanvasDrawKey& canvasKey, std::vector<NodeDrawKey>& keys);
/// The keys AppendDrawKeys gave (`count` of them from `keys`) still hold. Whether the root canvas
/// is still a root is taken as it was: the caller checks that of every canvas.
bool DrawKeysHold(Canvas& canvas, const CanvasDrawKey& canvasKey, const NodeDrawKey* keys, size_t count);

}  // namespace ui
}  // namespace engine
