#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

/// How many screen pixels a unit of its canvas covers. Sits next to a root canvas.
class CanvasScaler : public Component {
    ENGINE_OBJECT(CanvasScaler, Component, "engine.CanvasScaler")
public:
    CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    /// The screen size the UI is laid out for.
    Vector2 referenceResolution{1080, 1920};
    /// 0 scales by the width, 1 by the height, between them a blend on a logarithmic scale.
    float matchWidthOrHeight = 0;
    /// ConstantPixelSize mode.
    float scaleFactor = 1;

    void Describe(FieldVisitor& v) override;
    void OnValidate() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Screen pixels per canvas unit on a screen of this size.
    float ScaleFactorFor(const Vector2& screen) const;
};

}  // namespace engine

ENGINE_ENUM(engine::CanvasScaleMode, {engine::CanvasScaleMode::ConstantPixelSize, "ConstantPixelSize"},
            {engine::CanvasScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"})
