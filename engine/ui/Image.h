#pragma once
#include <memory>

#include "engine/ui/Graphic.h"

namespace engine {

class Sprite;

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

/// A sprite (or a plain colour without one) stretched over its rectangle, tinted by its colour.
class Image : public Graphic {
    ENGINE_OBJECT(Image, Graphic, "engine.Image")
public:
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    /// Filled images: which way the fill grows (from the left, the bottom, or round from the top).
    FillMethod fillMethod = FillMethod::Horizontal;
    /// Filled images: the part shown, 0..1.
    float fillAmount = 1;
    /// Fits the sprite inside the rectangle instead of stretching it.
    bool preserveAspect = false;

    void Describe(FieldVisitor& v) override;
};

}  // namespace engine

ENGINE_ENUM(engine::ImageType, {engine::ImageType::Simple, "Simple"}, {engine::ImageType::Filled, "Filled"})
ENGINE_ENUM(engine::FillMethod, {engine::FillMethod::Horizontal, "Horizontal"},
            {engine::FillMethod::Vertical, "Vertical"}, {engine::FillMethod::Radial360, "Radial360"})
