#pragma once
#include <memory>

#include "engine/ui/Text.h"
#include "game/ui/popups/BasePopUp.h"
#include "game/ui/popups/TextPage.h"

namespace Pellora::Systems::PopUps {

/// Shows an authored page of text (the privacy policy); closes like every popup, on its
/// background or its close button.
class TextPagePopUp : public BasePopUp {
    ENGINE_OBJECT(TextPagePopUp, BasePopUp, "Pellora.Systems.PopUps.TextPagePopUp")
public:
    TextPagePopUp() = default;
    void Describe(engine::FieldVisitor& v) override;

    std::shared_ptr<TextPage> page;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> bodyText;

protected:
    void Initialize() override;
};

}  // namespace Pellora::Systems::PopUps
