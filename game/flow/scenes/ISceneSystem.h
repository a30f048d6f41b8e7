#pragma once
#include <functional>
#include <string>
#include <vector>

#include "game/flow/scenes/SceneReference.h"
#include "game/ui/windows/LoadingType.h"

namespace Pellora::Systems::Scenes {

class ISceneSystem {
public:
    virtual ~ISceneSystem() = default;
    virtual const std::vector<SceneReference>& GameScenes() const = 0;
    /// Returns at once; the load runs as a routine of the service.
    virtual void LoadScene(const std::string& sceneName, int sceneOrderIndex, Windows::LoadingType loadingType,
                           std::function<void()> OnSceneLoaded) = 0;
    virtual bool IsSceneOpen(const std::string& sceneNameOrPath) const = 0;
    virtual bool IsSceneValid(const std::string& sceneNameOrPath) const = 0;
};

}  // namespace Pellora::Systems::Scenes
