#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Fresh.h"
#include "engine/platform/AsyncOperation.h"
#include "engine/routine/Routine.h"
#include "game/flow/scenes/ISceneSystem.h"
#include "game/framework/BaseSystem.h"
#include "game/ui/windows/ILoadingApperable.h"

namespace engine {
struct SceneHandle;
}

namespace Pellora::Systems::Scenes {

// Loads and unloads the scenes added on top of the main one, in order slots: loading into slot
// k first unloads, last first, what this service loaded into slots k and above. Any load may go
// behind the loading cover. It tells the game when any scene, and when a game scene, loaded or
// unloaded, loads the permanent scenes in its first frame and starts the first level load at the
// end of that frame.
class SceneSystem : public BaseSystem<SceneSystem>, public ISceneSystem, public Windows::ILoadingApperable {
    ENGINE_OBJECT(SceneSystem, BaseSystem<SceneSystem>, "Pellora.Systems.Scenes.SceneSystem")
public:
    static constexpr bool MAKE_LAST_ADDITIVE_SCENE_ACTIVE = true;

    SceneSystem() = default;
    void Describe(engine::FieldVisitor& v) override;
    void Initialize() override;
    void DeInitialize() override;
    void Start() override;

    const std::vector<SceneReference>& GameScenes() const override { return gameScenes; }
    /// With any loading type but None the cover comes up and goes as the type says.
    void LoadScene(const std::string& sceneName, int sceneOrderIndex, Windows::LoadingType loadingType,
                   std::function<void()> OnSceneLoaded = {}) override;
    /// The first game scene into slot 0, behind the cover (in and out).
    void LoadGameScene();
    /// A loaded scene with that name or path.
    bool IsSceneOpen(const std::string& sceneNameOrPath) const override;
    /// A scene of the build with that path, or with that name (file name without folders and extension).
    bool IsSceneValid(const std::string& sceneNameOrPath) const override;

    engine::Routine AppearLoadingWindow(Windows::LoadingWindow* loadingWindow, Windows::LoadingType loadingType) final {
        return ILoadingApperable::AppearLoadingWindow(loadingWindow, loadingType);
    }
    engine::Routine DisappearLoadingWindow(Windows::LoadingWindow* loadingWindow,
                                           Windows::LoadingType loadingType) final {
        return ILoadingApperable::DisappearLoadingWindow(loadingWindow, loadingType);
    }

    /// The scenes this service loaded and did not unload, as they were asked for; the index is the slot.
    const std::vector<std::string>& ActiveScenes() const { return activeScenes; }
    size_t LoadingCount() const { return loadingOperations.size(); }

    /// Authored.
    std::vector<SceneReference> permanentScenes;
    /// Authored: entry 0 is the scene every level loads into.
    std::vector<SceneReference> gameScenes;

private:
    engine::Routine LoadSceneRoutine(std::string sceneName, int sceneOrderIndex, std::function<void()> OnSceneLoaded);
    engine::Routine LoadSceneWithCoverRoutine(std::string sceneName, int sceneOrderIndex,
                                              Windows::LoadingType loadingType, std::function<void()> OnSceneLoaded);
    engine::Routine FirstLevelLoad();
    void OnAnySceneLoaded(const engine::SceneHandle& scene);
    void OnAnySceneUnLoaded(const engine::SceneHandle& scene);
    bool IsGameScene(const std::string& path) const;

    engine::Fresh<std::vector<engine::AsyncOperation>> loadingOperations;
    engine::Fresh<std::vector<std::string>> activeScenes;
    engine::Fresh<int> loadedListener;
    engine::Fresh<int> unloadedListener;
};

}  // namespace Pellora::Systems::Scenes
