#pragma once
#include "engine/core/Component.h"
#include "engine/render/Screen.h"

namespace engine {

/// Fits its rectangle to the screen's safe area (the whole window on a desktop). Its parent should
/// cover the screen, as a root canvas does.
class SafeArea : public Component {
    ENGINE_OBJECT(SafeArea, Component, "engine.SafeArea")
public:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void Apply();

private:
    ScreenRect applied_{-1, -1, -1, -1};
    int screenWidth_ = 0, screenHeight_ = 0;
};

}  // namespace engine
