#pragma once
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Fresh.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/windows/IWindow.h"

namespace Pellora::Systems::Windows {

// The one appear and disappear sequence of every window; subclasses fill in its steps.
//
// Appearing: pre-appear, raycasts on, children told to appear, one frame, the progress routine,
// then a wait for every child still appearing; only then visible. Disappearing mirrors it with
// raycasts off from its first step. Each guard looks only at its own flag, so Appear during a
// disappearance runs both sequences to their ends.
//
// A window deactivated mid-sequence stops that sequence; its flag is cleared with it, so the
// next Appear or Disappear is not refused for a sequence that no longer runs.
class BaseWindow : public engine::Component, public virtual IWindow {
    ENGINE_OBJECT(BaseWindow, engine::Component, "Pellora.Systems.Windows.BaseWindow")
public:
    BaseWindow() = default;
    void Describe(engine::FieldVisitor& v) override;

    engine::CanvasRenderMode CameraRenderMode() const final { return cameraRenderMode; }
    bool IsInitialized() const final { return isInitialized; }
    bool IsVisible() const final { return isVisible; }
    bool IsAppearing() const final { return isAppearing; }
    bool IsDisappearing() const final { return isDisappearing; }
    engine::CanvasGroup* CanvasGroup() final;
    engine::Canvas* Canvas() final;
    engine::RectTransform* RectTransform() final;
    const std::vector<WindowRef>& Windows() final;
    void SetActive(bool isActive) final;
    void SetInteractible(bool isInteractible) final;
    void Appear(std::optional<float> delay = std::nullopt, std::optional<float> duration = std::nullopt) final;
    void Disappear(std::optional<float> delay = std::nullopt, std::optional<float> duration = std::nullopt,
                   bool disActivate = false) final;
    engine::Component* WindowComponent() final { return this; }

    void SetBlocksRaycasts(bool blocksRaycasts);
    /// Raises or lowers the blocker over the window's controls; nothing without one.
    void SetActiveBlocker(bool activate);

    // Lifecycle: creation initialises once, the first frame registers, destruction unregisters.
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    engine::CanvasRenderMode cameraRenderMode = engine::CanvasRenderMode::ScreenSpaceOverlay;

protected:
    virtual void Initialize() {}
    virtual void OnPreAppear() {}
    virtual engine::Routine AppearProgress();
    virtual void OnAppearingComplete();
    virtual void OnPreDisappear() {}
    virtual engine::Routine DisappearProgress();
    virtual void OnDisappearingComplete() {}

    engine::Ref<engine::GameObject> blocker;

private:
    engine::Routine AppearSequence(std::optional<float> delay, std::optional<float> duration);
    engine::Routine DisappearSequence(std::optional<float> delay, std::optional<float> duration, bool disActivate);
    bool AnyChildAppearing();
    bool AnyChildDisappearing();

    engine::Fresh<bool> isInitialized;
    engine::Fresh<bool> isVisible;
    engine::Fresh<bool> isAppearing;
    engine::Fresh<bool> isDisappearing;
    engine::Fresh<bool> missingGroupLogged;
    engine::Fresh<engine::Ref<engine::CanvasGroup>> canvasGroup;
    engine::Fresh<engine::Ref<engine::Canvas>> canvas;
    engine::Fresh<engine::Ref<engine::RectTransform>> rectTransform;
    engine::Fresh<std::vector<WindowRef>> windows;
    engine::Fresh<bool> windowsFound;
};

}  // namespace Pellora::Systems::Windows
