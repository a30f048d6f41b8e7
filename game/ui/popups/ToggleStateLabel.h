#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace Pellora::Systems::PopUps {

/// Writes a toggle's state into a label ("ON" or "OFF"), however the toggle was set: by a tap,
/// or quietly from a service when its popup was made.
class ToggleStateLabel : public engine::Component {
    ENGINE_OBJECT(ToggleStateLabel, engine::Component, "Pellora.Systems.PopUps.ToggleStateLabel")
public:
    ToggleStateLabel() = default;
    void Describe(engine::FieldVisitor& v) override;
    void OnEnable() override;
    void LateUpdate() override;

    engine::Ref<engine::Toggle> toggle;
    engine::Ref<engine::Text> label;
    std::string onText = "ON";
    std::string offText = "OFF";

private:
    void Show(bool on);

    engine::Fresh<int, -1> shown_;  ///< -1 before the first write, else the state written
};

}  // namespace Pellora::Systems::PopUps
