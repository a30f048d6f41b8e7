/*
 * Fits the rectangle of a root canvas to the screen and converts points between screen pixels and
 * canvas units. Reads that depend on the fit go to the root canvas and refresh it first. A refresh
 * compares the current inputs with the key kept from the last fit, and fits again only when they
 * differ or the fit was dropped. Enabling links the canvas to its rectangle and the registry
 * before that first refresh; disabling undoes both links.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/CanvasRegistry.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIObject.h"

namespace engine {

ENGINE_REGISTER(Canvas)

void Canvas::Describe(FieldVisitor& v) {
    Super::Describe(v);
    v("renderMode", renderMode);
    v("worldCamera", worldCamera);
    v("planeDistance", planeDistance);
    v("sortingOrder", sortingOrder);
    v("overrideSorting", overrideSorting);
}

void Canvas::OnValidate() {
    DropFit();
    if (isActiveAndEnabled()) RefreshLayout();
}

void Canvas::Awake() { ui::EnsureRectTransform(*gameObject()); }

void Canvas::OnEnable() {
    RectTransform* rt = rectTransform();
    rt->canvas_ = this;
    // Its rectangle may have changed while no canvas was there to hear of it.
    DropFit();
    // Picked up before the refresh below, so that the first fit already uses its scale.
    if (auto* s = GetComponent<CanvasScaler>(); s && s->isActiveAndEnabled()) scaler_ = s;
    ui::CanvasRegistry::Of(world()).Register(*this);
    RefreshLayout();
}

void Canvas::OnDisable() {
    // Another canvas may have taken the link since; only this one's own is cleared.
    if (RectTransform* rt = rectTransform(); rt && rt->canvas_ == this) rt->canvas_ = nullptr;
    ui::CanvasRegistry::Of(world()).Unregister(*this);
}

RectTransform* Canvas::rectTransform() const { return ui::AsRect(transform()); }

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (RectTransform* rt = ui::AsRect(t); rt && rt->canvas()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    // Goes on to the top instead of stopping at the first canvas found, so the highest enabled one
    // wins; with none above, the canvas is its own root.
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (RectTransform* rt = ui::AsRect(t); rt && rt->canvas()) root = rt->canvas();
    return root;
}

float Canvas::scaleFactor() {
    Canvas* root = rootCanvas();
    root->RefreshLayout();
    return root->scaleFactor_;
}

bool Canvas::isScreenSpace() { return rootCanvas()->renderMode != CanvasRenderMode::WorldSpace; }

Vector2 Canvas::ScreenToCanvas(const Vector2& screen) {
    Canvas* root = rootCanvas();
    root->RefreshLayout();
    // On a 1920x1080 screen at scale 2, pixel (1160, 640) becomes (200, 100) / 2 = (100, 50). Fit
    // stores only finite scales above zero, so the division holds.
    return (screen - root->screenSize_ * 0.5f) / root->scaleFactor_.get();
}

Vector2 Canvas::CanvasToScreen(const Vector2& p) {
    Canvas* root = rootCanvas();
    root->RefreshLayout();
    return root->screenSize_ * 0.5f + p * root->scaleFactor_.get();
}

Canvas::FitKey Canvas::KeyNow(const RectTransform& rt) const {
    FitKey k;
    k.rect = &rt;
    const Screen& screen = this->screen();
    k.screenWidth = screen.width();
    k.screenHeight = screen.height();
    k.renderMode = renderMode;
    // A world-space fit moves nothing, so pose, scaler and camera stay at their defaults in the
    // key.
    if (renderMode == CanvasRenderMode::WorldSpace) return k;
    k.rectPose = rt.poseStamp();
    k.planeDistance = planeDistance;
    if (scaler_) {
        k.scaler = scaler_;
        k.scaleMode = scaler_->uiScaleMode;
        k.referenceResolution = scaler_->referenceResolution;
        k.matchWidthOrHeight = scaler_->matchWidthOrHeight;
        k.constantScale = scaler_->scaleFactor;
    }
    Camera* camera = renderMode == CanvasRenderMode::ScreenSpaceCamera ? worldCamera.get() : nullptr;
    // An inactive camera is keyed as none, so switching it on or off causes a new fit.
    if (camera && camera->isActiveAndEnabled()) {
        k.camera = camera;
        k.cameraPose = camera->transform()->poseStamp();
        k.orthographic = camera->orthographic();
        k.orthographicSize = camera->orthographicSize();
        k.fieldOfView = camera->fieldOfView();
    }
    return k;
}

// Must test the same inputs as KeyNow, with the same early exit for world space: an input missing
// here would leave an outdated fit in place.
bool Canvas::FitIsCurrent(const RectTransform& rt) const {
    const FitKey& k = fit_;
    if (!fitValid_ || k.rect != &rt || k.renderMode != renderMode) return false;
    const Screen& screen = this->screen();
    if (k.screenWidth != screen.width() || k.screenHeight != screen.height()) return false;
    if (renderMode == CanvasRenderMode::WorldSpace) return true;
    if (k.rectPose != rt.poseStamp() || k.planeDistance != planeDistance || k.scaler != scaler_) return false;
    if (scaler_ && (k.scaleMode != scaler_->uiScaleMode || k.referenceResolution != scaler_->referenceResolution ||
                    k.matchWidthOrHeight != scaler_->matchWidthOrHeight || k.constantScale != scaler_->scaleFactor))
        return false;
    const Camera* camera = renderMode == CanvasRenderMode::ScreenSpaceCamera ? worldCamera.get() : nullptr;
    if (camera && !camera->isActiveAndEnabled()) camera = nullptr;
    if (k.camera != camera) return false;
    return !camera || (k.cameraPose == camera->transform()->poseStamp() && k.orthographic == camera->orthographic() &&
                       k.orthographicSize == camera->orthographicSize() && k.fieldOfView == camera->fieldOfView());
}

const Screen& Canvas::screen() const {
    // The world's module lives as long as the world.
    if (!screen_) screen_ = &Screen::Of(world());
    return *screen_;
}

void Canvas::RefreshLayout() {
    if (isRootCanvas()) RefreshRootLayout();
}

void Canvas::RefreshRootLayout() {
    RectTransform* rt = rectTransform();
    // A disabled canvas is not fitted and keeps the scale and screen size of its last fit.
    if (!rt || !isActiveAndEnabled() || FitIsCurrent(*rt)) return;
    Fit(rt);
}

void Canvas::Fit(RectTransform* rt) {
    FitKey key = KeyNow(*rt);
    screenSize_ = {static_cast<float>(key.screenWidth), static_cast<float>(key.screenHeight)};
    fit_ = key;
    if (renderMode == CanvasRenderMode::WorldSpace) {
        scaleFactor_ = 1;
        fitValid_ = true;
        return;
    }
    float s = scaler_ ? scaler_->ScaleFactorFor(screenSize_) : 1.0f;
    // Written as a negation so that NaN fails it too; zero, negative and infinite scales also
    // become 1.
    if (!(s > 0) || !std::isfinite(s)) s = 1;
    scaleFactor_ = s;
    // 1920x1080 at scale 2 gives a 960x540 rectangle, which the overlay's local scale of 2
    // stretches back over the screen.
    Vector2 size = screenSize_ / s;

    Vector3 position{screenSize_.x * 0.5f, screenSize_.y * 0.5f, 0};
    Quaternion rotation = math::Identity();
    float worldScale = s;
    Camera* camera = renderMode == CanvasRenderMode::ScreenSpaceCamera ? worldCamera.get() : nullptr;
    if (camera && camera->isActiveAndEnabled()) {
        const Transform* ct = camera->transform();
        rotation = ct->rotation();
        position = ct->position() + rotation * math::Forward() * planeDistance;
        // The height the camera sees at the plane. An orthographic size of 5 sees 10 units, so a
        // canvas 540 units high gets a world scale of 10 / 540, about 0.0185.
        float height = camera->orthographic()
                           ? 2 * camera->orthographicSize()
                           : 2 * planeDistance * std::tan(camera->fieldOfView() * math::Deg2Rad * 0.5f);
        worldScale = height / size.y;
    }

    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta(size);
    if (rt->localScale() != Vector3{worldScale}) rt->SetLocalScale(Vector3{worldScale});
    // A quaternion and its negative are the same rotation, hence the absolute value; the tolerance
    // keeps rounding from setting the rotation again.
    if (std::abs(glm::dot(rt->rotation(), rotation)) < 1 - 1e-6f) rt->SetRotation(rotation);
    if (rt->position() != position) rt->SetPosition(position);
    // The camera as it was read above; the canvas' own pose as the fit left it.
    fit_.rectPose = rt->poseStamp();
    // Set last, because the anchor, pivot and size setters above drop the fit.
    fitValid_ = true;
}

}  // namespace engine
