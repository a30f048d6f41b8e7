#include "engine/rig/CameraBody.h"

#include "engine/core/GameObject.h"
#include "engine/rig/VirtualCamera.h"

namespace engine {

// Either the camera or its body may be enabled first; whichever comes second makes the link.
void CameraBody::OnEnable() {
    Snap();
    if (auto* camera = GetComponent<VirtualCamera>()) camera->FindBody(nullptr);
}

void CameraBody::OnDisable() {
    if (auto* camera = GetComponent<VirtualCamera>(); camera && camera->body_.get() == this) camera->FindBody(this);
}

}  // namespace engine
