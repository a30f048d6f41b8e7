#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// An RGBA picture, rows top to bottom.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

/// Mirrors the rows (OpenGL reads them bottom to top).
void FlipRows(Picture& picture);
/// The variance of the pixels' luma (0..255 scale); 0 for a picture of one colour.
double PixelVariance(const Picture& picture);
/// False, with a logged line naming the file, when it cannot be written.
bool WritePng(const Picture& picture, const std::string& file);

}  // namespace engine
