#include "engine/render/Sprite.h"

#include <fmt/format.h>

#include <any>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

ENGINE_REGISTER(Sprite)

namespace {
struct Decoded {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// Beyond this a picture costs hundreds of megabytes once decoded, whatever its file size.
constexpr uint32_t kMaxImageSide = 4096;

Decoded DecodePng(const std::string& file) {
    // Read once, as any content file: never a FIFO or a device, never more than the size limit.
    std::string bytes, why;
    if (!Content::ReadFileText(file, ContentLimits::kMaxFileBytes, bytes, why)) throw std::runtime_error(why);
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
        throw std::runtime_error("too large");
    auto data = reinterpret_cast<const unsigned char*>(bytes.data());
    int length = static_cast<int>(bytes.size());
    Decoded d;
    int channels = 0;
    // The header first: the size is refused before a single pixel is decoded.
    unsigned char h[24];
    if (bytes.size() >= sizeof h) {
        std::memcpy(h, data, sizeof h);
        auto be = [&](int at) {
            return (uint32_t{h[at]} << 24) | (uint32_t{h[at + 1]} << 16) | (uint32_t{h[at + 2]} << 8) | h[at + 3];
        };
        if (std::memcmp(h, "\x89PNG\r\n\x1a\n", 8) == 0 && std::memcmp(h + 12, "IHDR", 4) == 0 &&
            (be(16) > kMaxImageSide || be(20) > kMaxImageSide))
            throw std::runtime_error(fmt::format("the image is {} x {} pixels; images may be at most {} on a side",
                                                 be(16), be(20), kMaxImageSide));
    }
    unsigned char* pixels = stbi_load_from_memory(data, length, &d.width, &d.height, &channels, 4);
    if (!pixels)
        throw std::runtime_error(std::string("not a readable PNG image (") + stbi_failure_reason() + ")");
    d.rgba.assign(pixels, pixels + static_cast<size_t>(d.width) * static_cast<size_t>(d.height) * 4);
    stbi_image_free(pixels);
    return d;
}

// Content references to .png files load sprites: decoded on the loader's thread, made on the main one.
const bool kPngLoader = [] {
    FileLoader loader;
    loader.decode = [](const std::string& file) { return std::any(DecodePng(file)); };
    loader.create = [](std::any& decoded, const std::string& contentPath) -> std::shared_ptr<Object> {
        auto& d = std::any_cast<Decoded&>(decoded);
        return std::make_shared<Sprite>(Scene::NameFromPath(contentPath), d.width, d.height, std::move(d.rgba));
    };
    Content::RegisterFileLoader(".png", std::move(loader));
    return true;
}();
}  // namespace

Sprite::Sprite(std::string name, int width, int height, std::vector<uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)) {
    SetName(std::move(name));
}

std::shared_ptr<Sprite> Sprite::Load(const std::string& file) {
    try {
        Decoded d = DecodePng(file);
        return std::make_shared<Sprite>(Scene::NameFromPath(file), d.width, d.height, std::move(d.rgba));
    } catch (const std::exception& e) {
        Log::Errorf("Sprite '{}': {}", file, e.what());
        return nullptr;
    }
}

}  // namespace engine
