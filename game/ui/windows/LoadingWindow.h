#pragma once
#include "game/ui/windows/BaseWindow.h"

namespace Pellora::Systems::Windows {

/// The full-screen cover over scene and level loads: opaque from its creation, it fades in and out
/// over 0.3 s.
class LoadingWindow : public BaseWindow {
    ENGINE_OBJECT(LoadingWindow, BaseWindow, "Pellora.Systems.Windows.LoadingWindow")
public:
    static constexpr float FADE_DURATION = 0.3f;

protected:
    void Initialize() override;
    void OnPreAppear() override;
    engine::Routine AppearProgress() override;
    void OnPreDisappear() override;
    engine::Routine DisappearProgress() override;

private:
    void SetCanvasGroupAlpha(float alpha);
};

}  // namespace Pellora::Systems::Windows
