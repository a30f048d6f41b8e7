/*
 * Works in memory on pictures of four bytes per pixel with no padding between rows: mirrors them
 * in place, measures how much their brightness varies, and encodes them as PNG through
 * stb_image_write, whose implementation is compiled in here with static linkage. The functions
 * share no state.
 */
#include "engine/backend/gl/Screenshot.h"

#include <algorithm>

#include "engine/core/Log.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {

void FlipRows(Picture& p) {
    size_t stride = static_cast<size_t>(p.width) * 4;
    // Half the height is enough, as each step swaps a pair: with 5 rows, 0 trades with 4, 1 with
    // 3, and row 2 stays.
    for (int y = 0; y < p.height / 2; ++y) {
        auto* a = p.rgba.data() + static_cast<size_t>(y) * stride;
        auto* b = p.rgba.data() + static_cast<size_t>(p.height - 1 - y) * stride;
        std::swap_ranges(a, a + stride, b);
    }
}

double PixelVariance(const Picture& p) {
    size_t n = static_cast<size_t>(p.width) * static_cast<size_t>(p.height);
    if (n == 0 || p.rgba.size() < n * 4) return 0;
    double sum = 0, sumSq = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* px = &p.rgba[i * 4];
        double luma = 0.299 * px[0] + 0.587 * px[1] + 0.114 * px[2];
        sum += luma;
        sumSq += luma * luma;
    }
    double mean = sum / static_cast<double>(n);
    // Rounding can push this difference slightly below zero for a flat picture, hence the floor.
    return std::max(0.0, sumSq / static_cast<double>(n) - mean * mean);
}

bool WritePng(const Picture& p, const std::string& file) {
    if (p.width <= 0 || p.height <= 0 ||
        !stbi_write_png(file.c_str(), p.width, p.height, 4, p.rgba.data(), p.width * 4)) {
        Log::Errorf("Screenshot: could not write {}x{} PNG to '{}'", p.width, p.height, file);
        return false;
    }
    return true;
}

}  // namespace engine
