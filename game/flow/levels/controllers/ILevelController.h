#pragma once
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

namespace Pellora::Systems::Levels {

class ILevel;

/// Turns a level asset into a playable level. Implemented by components on the level service's
/// object or below it.
class ILevelController {
public:
    virtual ~ILevelController() = default;
    /// Returns at once; the load runs as routines on the controller's component. The previous
    /// controller (may be this one, or null on the first load) removes what it spawned.
    virtual void LoadLevel(ILevel* iLevel, ILevelController* iPreviousLevelController) = 0;
    virtual engine::Routine LoadLevelAssetsAndConfiguration() = 0;
    virtual engine::Routine UnLoadLevelAssetsAndConfiguration() = 0;
};

/// A level controller kept across frames: reads as null once its component is destroyed.
class LevelControllerRef {
public:
    LevelControllerRef() = default;
    explicit LevelControllerRef(ILevelController* controller)
        : component_(dynamic_cast<engine::Component*>(controller)), controller_(controller) {}
    ILevelController* get() const { return component_ ? controller_ : nullptr; }
    engine::Component* component() const { return component_.get(); }
    ILevelController* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const LevelControllerRef& o) const { return get() == o.get(); }

private:
    engine::Ref<engine::Component> component_;
    ILevelController* controller_ = nullptr;
};

}  // namespace Pellora::Systems::Levels
