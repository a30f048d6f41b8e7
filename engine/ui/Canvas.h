#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Fields.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"

namespace engine {

class CanvasScaler;
class RectTransform;
class Screen;
namespace ui {
class CanvasRegistry;
}

enum class CanvasRenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

// The root of a piece of UI. A root canvas in a screen-space mode drives its own rectangle: it
// covers the screen at the scale of its CanvasScaler, placed in screen pixels (overlay) or on a
// plane in front of its camera (camera mode). Either way pointers and drawing map the canvas onto
// the screen the same way. A canvas under another one is nested: it lays out like any rectangle
// and draws within its root's order unless it overrides the sorting.
class Canvas : public Component {
    ENGINE_OBJECT(Canvas, Component, "engine.Canvas")
public:
    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
    /// Camera mode: the camera it sits in front of; without one it behaves as an overlay.
    Ref<Camera> worldCamera;
    /// Camera mode: world units in front of the camera.
    float planeDistance = 100;
    /// Higher draws on top and takes pointers first.
    int sortingOrder = 0;
    /// A nested canvas with its own place in the draw order.
    bool overrideSorting = false;

    Canvas() = default;
    void Describe(FieldVisitor& v) override;
    void OnValidate() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    RectTransform* rectTransform() const;
    /// No enabled canvas above it.
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    /// Draws in a place of its own: a root canvas, or a nested one that overrides the sorting.
    bool ownsDrawOrder() const { return overrideSorting || isRootCanvas(); }
    /// Screen pixels per canvas unit (the root's, for a nested canvas).
    float scaleFactor();
    /// The root's render mode is not WorldSpace.
    bool isScreenSpace();

    /// Screen pixels to the root canvas' own space (origin at its centre), for screen-space canvases.
    Vector2 ScreenToCanvas(const Vector2& screen);
    Vector2 CanvasToScreen(const Vector2& canvasPoint);

    /// Fits a root screen-space canvas to the screen; does nothing when it already fits.
    void RefreshLayout();
    /// As of the last fit of this root canvas, for walks that have just refreshed it: screen
    /// pixels per canvas unit, and the screen point of the canvas' origin.
    float fittedScaleFactor() const { return scaleFactor_; }
    Vector2 fittedScreenCenter() const { return screenSize_ * 0.5f; }

private:
    friend class ui::CanvasRegistry;
    friend class CanvasScaler;
    friend class RectTransform;
    // Everything a fit reads, and the pose it leaves: UI reads ask for a fit many times a frame,
    // and a fit that finds all of this as it was has nothing to do. Anchors, pivot and size are
    // not here: their setters drop the fit instead.
    struct FitKey {
        const RectTransform* rect = nullptr;
        uint64_t rectPose = 0;
        int screenWidth = 0, screenHeight = 0;
        CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
        float planeDistance = 0;
        const CanvasScaler* scaler = nullptr;
        CanvasScaleMode scaleMode{};
        Vector2 referenceResolution{0, 0};
        float matchWidthOrHeight = 0, constantScale = 0;
        const Camera* camera = nullptr;
        uint64_t cameraPose = 0;
        bool orthographic = false;
        float orthographicSize = 0, fieldOfView = 0;
        bool operator==(const FitKey&) const = default;
    };
    const Screen& screen() const;
    void Fit(RectTransform* rt);
    FitKey KeyNow(const RectTransform& rt) const;
    /// KeyNow() == fit_, without building the key.
    bool FitIsCurrent(const RectTransform& rt) const;
    void DropFit() { fitValid_ = false; }
    /// RefreshLayout for a canvas known to be a root.
    void RefreshRootLayout();

    Fresh<CanvasScaler*> scaler_;
    Fresh<float, 1> scaleFactor_;
    Fresh<Vector2> screenSize_;
    mutable Fresh<const Screen*> screen_;
    Fresh<FitKey> fit_;
    Fresh<bool> fitValid_;
};

}  // namespace engine

ENGINE_ENUM(engine::CanvasRenderMode, {engine::CanvasRenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"},
            {engine::CanvasRenderMode::ScreenSpaceCamera, "ScreenSpaceCamera"},
            {engine::CanvasRenderMode::WorldSpace, "WorldSpace"})
