#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/World.h"

namespace engine {

class VirtualCamera;
class CameraBrain;

// The camera rig of a world. Virtual cameras and brains register while enabled, so the frame
// never searches the scene. In the camera stage (after tweens) every enabled virtual camera is
// moved by its body and aimed, then every brain shows the live one.
class RigModule : public WorldModule {
public:
    static constexpr ModuleOrder kModuleOrder = ModuleOrder::Cameras;
    explicit RigModule(World&) {}
    static RigModule& Of(World& world) { return world.Module<RigModule>(); }

    void Register(VirtualCamera& camera);
    void Unregister(VirtualCamera& camera);
    void Register(CameraBrain& brain);
    void Unregister(CameraBrain& brain);

    /// Highest priority among the enabled virtual cameras; among equals the most recently enabled.
    /// Null when none is enabled.
    VirtualCamera* LiveCamera() const;
    const std::vector<VirtualCamera*>& cameras() const { return cameras_; }

    void Camera(World& world) override;

private:
    std::vector<VirtualCamera*> cameras_;
    std::vector<CameraBrain*> brains_;
    uint64_t activations_ = 0;
};

}  // namespace engine
