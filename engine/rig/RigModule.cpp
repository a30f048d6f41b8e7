/*
 * Keeps the enabled virtual cameras and brains and runs them each frame. All cameras are updated
 * before the first brain, so a brain that asks for LiveCamera() finds it already moved. The lists
 * hold plain pointers, so whatever registers must unregister before it is destroyed.
 */
#include "engine/rig/RigModule.h"

#include <algorithm>

#include "engine/rig/CameraBrain.h"
#include "engine/rig/VirtualCamera.h"

namespace engine {

void RigModule::Register(VirtualCamera& camera) {
    // Raised even for a camera already listed, so registering again makes it the newest among
    // equals.
    camera.activationOrder_ = ++activations_;
    if (camera.registryIndex_ >= 0) return;
    camera.registryIndex_ = static_cast<int>(cameras_.size());
    cameras_.push_back(&camera);
}

void RigModule::Unregister(VirtualCamera& camera) {
    int i = camera.registryIndex_;
    if (i < 0) return;
    // The last camera fills the gap, so removal is quick but the list keeps no order. If the
    // camera is itself the last, these lines write its own index back, so the reset to -1 has to
    // come after them.
    cameras_[static_cast<size_t>(i)] = cameras_.back();
    cameras_[static_cast<size_t>(i)]->registryIndex_ = i;
    cameras_.pop_back();
    camera.registryIndex_ = -1;
}

void RigModule::Register(CameraBrain& brain) {
    if (std::find(brains_.begin(), brains_.end(), &brain) == brains_.end()) brains_.push_back(&brain);
}

void RigModule::Unregister(CameraBrain& brain) { std::erase(brains_, &brain); }

// Activation numbers differ, so list order does not matter: of priorities 10, 10 and 5 with
// numbers 1, 3 and 4, the camera with number 3 wins.
VirtualCamera* RigModule::LiveCamera() const {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : cameras_)
        if (!best || c->priority() > best->priority() ||
            (c->priority() == best->priority() && c->activationOrder_ > best->activationOrder_))
            best = c;
    return best;
}

void RigModule::Camera(World& world) {
    float dt = world.time().deltaTime;
    for (size_t i = 0; i < cameras_.size(); ++i) cameras_[i]->UpdateCameraState(dt);
    // A brain's activation callback may enable or disable cameras and brains: index, never iterate.
    for (size_t i = 0; i < brains_.size(); ++i) brains_[i]->UpdateBrain(*this, dt);
}

}  // namespace engine
