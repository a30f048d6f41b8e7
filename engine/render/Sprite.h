#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/DataAsset.h"

namespace engine {

/// An image read from a PNG under the content folder: RGBA8 pixels, rows from the top.
class Sprite : public DataAsset {
    ENGINE_OBJECT(Sprite, DataAsset, "engine.Sprite")
public:
    Sprite() = default;
    Sprite(std::string name, int width, int height, std::vector<uint8_t> rgba);
    /// Null, with the reason logged, for a file that is not a readable image.
    static std::shared_ptr<Sprite> Load(const std::string& file);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    /// Changes whenever the pixels do, so a backend knows to upload again.
    uint32_t version() const { return version_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
    uint32_t version_ = 1;
};

}  // namespace engine
