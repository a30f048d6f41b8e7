#pragma once
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAlignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};

/// A label drawn inside its rectangle.
class Text : public Graphic {
    ENGINE_OBJECT(Text, Graphic, "engine.Text")
public:
    std::string text;
    /// Canvas units.
    float fontSize = 36;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    /// Extra space after each character, in hundredths of the font size (negative tightens).
    float characterSpacing = 0;
    /// Breaks lines at the rectangle's width. Known limit: only at spaces (no hyphens, no other
    /// break rules); a word wider than the rectangle breaks where it overflows.
    bool wordWrap = true;

    void Describe(FieldVisitor& v) override;
};

}  // namespace engine

ENGINE_ENUM(engine::TextAlignment, {engine::TextAlignment::UpperLeft, "UpperLeft"},
            {engine::TextAlignment::UpperCenter, "UpperCenter"}, {engine::TextAlignment::UpperRight, "UpperRight"},
            {engine::TextAlignment::MiddleLeft, "MiddleLeft"}, {engine::TextAlignment::MiddleCenter, "MiddleCenter"},
            {engine::TextAlignment::MiddleRight, "MiddleRight"}, {engine::TextAlignment::LowerLeft, "LowerLeft"},
            {engine::TextAlignment::LowerCenter, "LowerCenter"}, {engine::TextAlignment::LowerRight, "LowerRight"})
