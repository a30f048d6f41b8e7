#pragma once
#include "engine/core/Component.h"

namespace Pellora::Systems::PopUps {

/// Opens the settings popup from an authored button click.
class SettingsPanel : public engine::Component {
    ENGINE_OBJECT(SettingsPanel, engine::Component, "Pellora.Systems.PopUps.SettingsPanel")
public:
    void Describe(engine::FieldVisitor& v) override;
    void _OpenSettingsPopUp();
};

}  // namespace Pellora::Systems::PopUps
