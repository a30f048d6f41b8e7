#pragma once
#include "engine/core/Component.h"
#include "engine/rig/VirtualCamera.h"

namespace engine {

/// Moves the VirtualCamera on the same object; the camera drives it once per frame.
class CameraBody : public Component {
    ENGINE_OBJECT(CameraBody, Component, "engine.CameraBody")
public:
    void OnEnable() override;
    void OnDisable() override;

    /// Sets the camera's world position for this frame; `deltaTime` is scaled game time.
    virtual void MoveCamera(VirtualCamera& camera, float deltaTime) = 0;
    /// Forgets any damping history: the next move lands on its goal at once.
    virtual void Snap() {}
};

}  // namespace engine
