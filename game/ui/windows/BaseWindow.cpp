/*
 * Runs the shared life of a window: set up once, register with the window system, then appear and
 * disappear through routines that call overridable steps. A parent starts its nested windows'
 * sequences alongside its own and finishes only after theirs. The state flags are what callers and
 * parents poll, so the order in which they change matters.
 */
#include "game/ui/windows/BaseWindow.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/framework/Orvo.h"
#include "game/ui/windows/WindowSystem.h"

namespace Pellora::Systems::Windows {

void BaseWindow::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("cameraRenderMode", cameraRenderMode);
    v("blocker", blocker);
}

// Looked up on first use and kept. A failed lookup is repeated on later calls but logged only
// once; callers must accept null.
engine::CanvasGroup* BaseWindow::CanvasGroup() {
    if (!canvasGroup) canvasGroup = GetComponent<engine::CanvasGroup>();
    if (!canvasGroup && !missingGroupLogged) {
        missingGroupLogged = true;
        engine::Log::Errorf("Window '{}' ({}) has no CanvasGroup on its object: it cannot fade or block touches",
                            gameObject()->name(), Type().fullName);
    }
    return canvasGroup.get();
}

engine::Canvas* BaseWindow::Canvas() {
    if (!canvas) canvas = GetComponent<engine::Canvas>();
    return canvas.get();
}

engine::RectTransform* BaseWindow::RectTransform() {
    if (!rectTransform) rectTransform = engine::ui::AsRect(transform());
    return rectTransform.get();
}

// The search runs once, even if it finds nothing, so nested windows added later are not picked up.
// It also returns this window, which the transform comparison filters out.
const std::vector<WindowRef>& BaseWindow::Windows() {
    if (!windowsFound) {
        windowsFound = true;
        std::vector<IWindow*> found;
        gameObject()->GetComponentsInChildren<IWindow>(found, true);
        engine::RectTransform* own = RectTransform();
        for (IWindow* w : found)
            if (w->RectTransform() != own) windows.push_back({engine::Ref<engine::Component>(w->WindowComponent()), w});
    }
    return windows;
}

void BaseWindow::SetActive(bool isActive) { gameObject()->SetActive(isActive); }

void BaseWindow::SetInteractible(bool isInteractible) {
    if (engine::CanvasGroup* group = CanvasGroup()) group->interactable = isInteractible;
}

void BaseWindow::SetBlocksRaycasts(bool blocksRaycasts) {
    if (engine::CanvasGroup* group = CanvasGroup()) group->blocksRaycasts = blocksRaycasts;
}

void BaseWindow::SetActiveBlocker(bool activate) {
    if (blocker) blocker->SetActive(activate);
}

// The flag is set after Initialize, so IsInitialized still reads false inside an override.
void BaseWindow::Awake() {
    if (isInitialized) return;
    Initialize();
    isInitialized = true;
}

void BaseWindow::Start() { Orvo::GetSystem<WindowSystem>()->Add(this); }

void BaseWindow::OnDisable() {
    // The object's routines stopped with it, and with them any running sequence.
    isAppearing = false;
    isDisappearing = false;
}

// Unregistering is skipped when Orvo or the window system does not exist, as there is then no
// registry to leave.
void BaseWindow::OnDestroy() {
    if (!Orvo::HasInstance()) return;
    if (WindowSystem* service = Orvo::FindSystem<WindowSystem>()) service->Remove(this);
}

void BaseWindow::Appear(std::optional<float> delay, std::optional<float> duration) {
    if (isAppearing) return;
    // The object must be active before its routine starts. Under an inactive parent that is not
    // enough, so the call returns with isAppearing still false, which AppearLoadingWindow takes as
    // a refusal.
    gameObject()->SetActive(true);
    if (!gameObject()->activeInHierarchy()) {
        engine::Log::Warningf("Window '{}' cannot appear: its parent is inactive", gameObject()->name());
        return;
    }
    StartRoutine(AppearSequence(delay, duration));
}

void BaseWindow::Disappear(std::optional<float> delay, std::optional<float> duration, bool disActivate) {
    if (isDisappearing) return;
    if (!gameObject()->activeInHierarchy()) {
        // Nothing of it shows or runs; the end state is all the sequence would leave.
        isVisible = false;
        OnDisappearingComplete();
        SetBlocksRaycasts(false);
        if (disActivate) gameObject()->SetActive(false);
        return;
    }
    StartRoutine(DisappearSequence(delay, duration, disActivate));
}

// Children are started before the first wait, so they animate together with the parent. A window
// nested deeper may be told twice, by its own parent and by this one; the guard in Appear ignores
// the second call while the first still runs.
engine::Routine BaseWindow::AppearSequence(std::optional<float> delay, std::optional<float> duration) {
    isAppearing = true;
    OnPreAppear();
    SetBlocksRaycasts(true);
    for (const WindowRef& child : Windows())
        if (IWindow* w = child.get()) w->Appear(delay, duration);
    co_await engine::Wait::NextFrame();
    co_await AppearProgress();
    co_await engine::Wait::While([this] { return AnyChildAppearing(); });
    // Repeated because a disappearance running at the same time may have turned raycasts off since
    // the first step.
    SetBlocksRaycasts(true);
    // Flags settle before the hook, so an override of OnAppearingComplete sees a visible window
    // that is no longer appearing.
    isVisible = true;
    isAppearing = false;
    OnAppearingComplete();
}

engine::Routine BaseWindow::DisappearSequence(std::optional<float> delay, std::optional<float> duration,
                                              bool disActivate) {
    isDisappearing = true;
    OnPreDisappear();
    // Children are never asked to deactivate themselves; they stay active under the parent, which
    // alone applies disActivate.
    for (const WindowRef& child : Windows())
        if (IWindow* w = child.get()) w->Disappear(delay, duration, false);
    SetBlocksRaycasts(false);
    co_await engine::Wait::NextFrame();
    co_await DisappearProgress();
    co_await engine::Wait::While([this] { return AnyChildDisappearing(); });
    isDisappearing = false;
    isVisible = false;
    OnDisappearingComplete();
    // Needed again because a DisappearProgress override may turn racyasts back on, as
    // LoadingWindow does during its fade.
    SetBlocksRaycasts(false);
    // Comes last because deactivation stops the object's routines, this one included.
    if (disActivate) gameObject()->SetActive(false);
}

// With this default a window takes at least two frames to appear: one waited by the sequence and
// one here.
engine::Routine BaseWindow::AppearProgress() { co_await engine::Wait::NextFrame(); }

engine::Routine BaseWindow::DisappearProgress() { co_await engine::Wait::NextFrame(); }

// An override that skips this base version leaves the blocker as it was.
void BaseWindow::OnAppearingComplete() { SetActiveBlocker(false); }

bool BaseWindow::AnyChildAppearing() {
    for (const WindowRef& child : Windows())
        if (IWindow* w = child.get(); w && w->IsAppearing()) return true;
    return false;
}

bool BaseWindow::AnyChildDisappearing() {
    for (const WindowRef& child : Windows())
        if (IWindow* w = child.get(); w && w->IsDisappearing()) return true;
    return false;
}

}  // namespace Pellora::Systems::Windows
