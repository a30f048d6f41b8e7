/*
 * Lets a button open the settings popup through the popup system.
 */
#include "game/ui/popups/SettingsPanel.h"

#include "engine/core/Fields.h"
#include "game/ui/popups/PopUpSystem.h"
#include "game/ui/popups/SettingsPopUp.h"
#include "game/ui/windows/IWindowExtentions.h"

ENGINE_REGISTER(Pellora::Systems::PopUps::SettingsPanel)

namespace Pellora::Systems::PopUps {

void SettingsPanel::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v.Method<&SettingsPanel::_OpenSettingsPopUp>("_OpenSettingsPopUp");
}

// ForceGet returns a popup that is already live, so a repeated click shows that one again and does
// not build a second copy.
void SettingsPanel::_OpenSettingsPopUp() {
    Windows::IWindowExtentions::Show(Orvo::GetSystem<PopUpSystem>()->ForceGet<SettingsPopUp>());
}

}  // namespace Pellora::Systems::PopUps
