#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/ui/Canvas.h"

namespace Pellora::Systems::Windows::MainUIWindows {

/// On canvases authored in scenes other than the main one: at creation it puts its canvas on the
/// UI camera at plane distance 100, as the windows are.
class NonMainSceneCanvas : public engine::Component {
    ENGINE_OBJECT(NonMainSceneCanvas, engine::Component, "Pellora.Systems.Windows.MainUIWindows.NonMainSceneCanvas")
public:
    NonMainSceneCanvas() = default;
    void Awake() override;

private:
    engine::Fresh<engine::Ref<engine::Canvas>> canvas;
};

}  // namespace Pellora::Systems::Windows::MainUIWindows
