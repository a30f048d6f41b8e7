/*
 * Stores a new screen size, at least 1 x 1: (0, 600) becomes 1 x 600.
 */
#include "engine/render/Screen.h"

#include <algorithm>

namespace engine {

void Screen::SetSize(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    safeArea_ = {0, 0, static_cast<float>(width_), static_cast<float>(height_)};
}

}  // namespace engine
