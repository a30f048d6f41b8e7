/*
 * Builds a new color from the given one with only its alpha replaced.
 */
#pragma once
#include "engine/core/Math.h"

namespace Pellora::ColorExtentions {

inline engine::Color SetAlpha(const engine::Color& color, float alphaValue) {
    return {color.r, color.g, color.b, alphaValue};
}

}  // namespace Pellora::ColorExtentions
