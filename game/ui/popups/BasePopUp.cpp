/*
 * Gives popups a shared way to close and cached lookups of their parts. Initialize connects the
 * background button to OnBackgroundTap, which starts Disappear; OnDisappearingComplete then
 * schedules the destruction of the popup's own object. Each lookup runs on first use and again for
 * as long as it has found nothing.
 */
#include "game/ui/popups/BasePopUp.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

ENGINE_REGISTER(Pellora::Systems::PopUps::BasePopUp)

namespace Pellora::Systems::PopUps {

void BasePopUp::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v.Method<&BasePopUp::_CloseButton>("_CloseButton");
}

// Tries only the first child, so the order of children in the popup's tree matters. The error is
// logged once per popup, while the lookup itself is tried again on each call.
engine::RectTransform* BasePopUp::contentsRectTransform() {
    if (!_contentsRectTransform && transform()->childCount() > 0)
        _contentsRectTransform = engine::ui::AsRect(transform()->GetChild(0));
    if (!_contentsRectTransform && !contentsMissingLogged) {
        contentsMissingLogged = true;
        engine::Log::Errorf(
            "PopUp '{}' ({}) has no first child with a RectTransform to animate as its contents",
            gameObject()->name(), Type().fullName);
    }
    return _contentsRectTransform.get();
}

engine::Graphic* BasePopUp::backgroundGraphic() {
    if (!_backGroundGraphic) _backGroundGraphic = GetComponent<engine::Graphic>();
    return _backGroundGraphic.get();
}

engine::Button* BasePopUp::backgroundButton() {
    if (!_backgroundButton) _backgroundButton = GetComponentInChildren<engine::Button>(true);
    return _backgroundButton.get();
}

// A missing button is only a warning, since _CloseButton or a direct Disappear can still close the
// popup.
void BasePopUp::Initialize() {
    BaseWindow::Initialize();
    // OnBackgroundTap is virtual, so an override in a derived popup receives the tap as well.
    if (engine::Button* button = backgroundButton())
        button->onClick.AddListener(static_cast<BasePopUp*>(this), &BasePopUp::OnBackgroundTap);
    else
        engine::Log::Warningf("PopUp '{}' ({}) has no button: a tap on its background cannot close it",
                              gameObject()->name(), Type().fullName);
}

void BasePopUp::OnBackgroundTap() {
    Disappear(std::nullopt, std::nullopt, false);
}

void BasePopUp::OnDisappearingComplete() {
    BaseWindow::OnDisappearingComplete();
    // A second completion while the destroy is still pending must not queue another one.
    if (destroyRoutine.IsRunning()) return;
    // An inactive popup runs no routines; the deferred destroy lands at the same end of frame.
    if (!gameObject()->activeInHierarchy()) {
        world().Destroy(gameObject());
        return;
    }
    destroyRoutine = StartRoutine(DestroyAtEndOfFrame());
}

engine::Routine BasePopUp::DestroyAtEndOfFrame() {
    co_await engine::Wait::EndOfFrame();
    // The routine stops with the object, so the object still exists here.
    world().Destroy(gameObject());
    destroyRoutine = engine::RoutineHandle();
}

}  // namespace Pellora::Systems::PopUps
