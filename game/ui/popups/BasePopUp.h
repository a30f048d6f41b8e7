#pragma once
#include "engine/core/Fresh.h"
#include "engine/routine/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/popups/IPopUp.h"
#include "game/ui/windows/BaseWindow.h"

namespace Pellora::Systems::PopUps {

// A popup closes on a tap of its background (the first button of its tree) and destroys itself at
// the end of the frame in which its disappearance completes: every opening is a fresh copy.
class BasePopUp : public Windows::BaseWindow, public IPopUp {
    ENGINE_OBJECT(BasePopUp, Windows::BaseWindow, "Pellora.Systems.PopUps.BasePopUp")
public:
    BasePopUp() = default;

    void Describe(engine::FieldVisitor& v) override;
    void OnBackgroundTap() override;
    /// A close button's target: closes as a background tap does.
    void _CloseButton() { OnBackgroundTap(); }

    /// The first child: the popup's animated content. Null (with an error) when there is none.
    engine::RectTransform* contentsRectTransform();
    /// The graphic on the popup's own object.
    engine::Graphic* backgroundGraphic();
    /// The first button of the popup's object and its descendants, depth first.
    engine::Button* backgroundButton();

protected:
    void Initialize() override;
    void OnDisappearingComplete() override;

private:
    engine::Routine DestroyAtEndOfFrame();

    engine::Fresh<engine::Ref<engine::RectTransform>> _contentsRectTransform;
    engine::Fresh<engine::Ref<engine::Graphic>> _backGroundGraphic;
    engine::Fresh<engine::Ref<engine::Button>> _backgroundButton;
    engine::Fresh<bool> contentsMissingLogged;
    engine::Fresh<engine::RoutineHandle> destroyRoutine;
};

}  // namespace Pellora::Systems::PopUps
