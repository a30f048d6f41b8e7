#pragma once
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Canvas;
class Graphic;

namespace ui {

/// The top-most raycast target under a screen point: canvases front to back, and within one the
/// last sibling first, children before their parent. Canvas groups that do not block raycasts let
/// everything below them through. Null when nothing is hit.
/// Known limit: world-space canvases take no pointers.
Graphic* Raycast(const std::vector<Canvas*>& drawOrder, const Vector2& screen);

}  // namespace ui
}  // namespace engine
