/*
 * Loads scenes into ordered slots and passes the engine's scene notifications on as game events.
 * Start opens the permanent scenes and, once the frame has ended, has the level service load the
 * first level. Later requests go through LoadScene, which runs the same load routine with or
 * without a loading cover around it. Overlapping loads share two lists: activeScenes, whose index
 * is the slot, and loadingOperations, the loads still in progress.
 */
#include "game/flow/scenes/SceneSystem.h"

#include <algorithm>

#include "engine/content/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/flow/levels/LevelSystem.h"
#include "game/framework/EventManager.h"
#include "game/framework/events/SceneEvents.h"
#include "game/ui/windows/LoadingWindow.h"
#include "game/ui/windows/WindowSystem.h"

namespace Pellora::Systems::Scenes {

ENGINE_REGISTER(SceneSystem)

void SceneSystem::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("permanentScenes", permanentScenes);
    v("gameScenes", gameScenes);
}

// The engine's listeners are plain callbacks: each holds the service weakly, since a service torn
// down after the registry host does not de-initialise.
void SceneSystem::Initialize() {
    engine::Ref<SceneSystem> self(this);
    loadedListener = world().AddSceneLoadedListener([self](const engine::SceneHandle& scene) {
        if (self) self->OnAnySceneLoaded(scene);
    });
    unloadedListener = world().AddSceneUnloadedListener([self](const engine::SceneHandle& scene) {
        if (self) self->OnAnySceneUnLoaded(scene);
    });
}

void SceneSystem::DeInitialize() {
    world().RemoveSceneListener(loadedListener);
    world().RemoveSceneListener(unloadedListener);
    loadedListener = unloadedListener = 0;
    BaseSystem::DeInitialize();
}

void SceneSystem::Start() {
    engine::SceneLoader& loader = engine::SceneLoader::Of(world());
    // These scenes are not entered in activeScenes, so replacing slot 0 leaves them open. One that
    // is already open is not loaded twice, and one the build does not list is passed over.
    for (const SceneReference& scene : permanentScenes)
        if (!IsSceneOpen(scene.ScenePath()) && IsSceneValid(scene.ScenePath())) loader.LoadScene(scene.ScenePath());
    StartRoutine(FirstLevelLoad());
}

engine::Routine SceneSystem::FirstLevelLoad() {
    co_await engine::Wait::EndOfFrame();
    Orvo::GetSystem<Levels::LevelSystem>()->ConfigureAndLoadLevel();
}

void SceneSystem::LoadScene(const std::string& sceneName, int sceneOrderIndex, Windows::LoadingType loadingType,
                            std::function<void()> OnSceneLoaded) {
    // Level controllers pass None because they show and hide the cover themselves around the whole
    // level load.
    if (loadingType != Windows::LoadingType::None)
        StartRoutine(LoadSceneWithCoverRoutine(sceneName, sceneOrderIndex, loadingType, std::move(OnSceneLoaded)));
    else
        StartRoutine(LoadSceneRoutine(sceneName, sceneOrderIndex, std::move(OnSceneLoaded)));
}

void SceneSystem::LoadGameScene() {
    if (gameScenes.empty()) throw engine::Error("SceneSystem: the game scene list is empty; there is no game scene to load");
    LoadScene(gameScenes[0].ScenePath(), 0, Windows::LoadingType::InAndOut, {});
}

bool SceneSystem::IsSceneOpen(const std::string& sceneNameOrPath) const {
    const engine::World& w = world();
    // A scene that is found but still loading does not count as open.
    auto open = [](const engine::Scene* s) { return s && s->isLoaded(); };
    return open(w.FindSceneByPath(sceneNameOrPath)) || open(w.FindSceneByName(sceneNameOrPath));
}

bool SceneSystem::IsSceneValid(const std::string& sceneNameOrPath) const {
    if (sceneNameOrPath.empty()) return false;
    return !engine::SceneLoader::Of(world()).FindInBuild(sceneNameOrPath).empty();
}

// The waits are named before they are awaited: g++ 12 destroys a temporary awaited in place twice,
// which would release the captured operations once too often.
engine::Routine SceneSystem::LoadSceneRoutine(std::string sceneName, int sceneOrderIndex,
                                              std::function<void()> OnSceneLoaded) {
    // An unknown scene stops here, before anything is unloaded, and OnSceneLoaded is not called.
    if (!IsSceneValid(sceneName)) {
        engine::Log::Warning(sceneName + " is not a valid scene!");
        co_return;
    }
    engine::SceneLoader& loader = engine::SceneLoader::Of(world());
    // Clamped before the cast: -1 would otherwise become a huge slot number, and no scene would be
    // unloaded.
    size_t slot = static_cast<size_t>(std::max(sceneOrderIndex, 0));
    // If the slot is past the end of the list, or its scene is not open, nothing is unloaded and
    // the new scene is simply appended.
    if (activeScenes.size() > slot && IsSceneOpen(activeScenes[slot])) {
        // The slot and everything above it go, last first, so the lower indices stay valid. With
        // A, B, C open and slot 1, C is unloaded, then B; A stays and the new scene lands at index
        // 1.
        for (size_t i = activeScenes.size(); i-- > slot;) {
            engine::AsyncOperation unload = loader.UnloadSceneAsync(activeScenes[i]);
            activeScenes.erase(activeScenes.begin() + static_cast<std::ptrdiff_t>(i));
            auto unloaded = engine::Wait::Until([unload] { return unload.IsDone(); });
            co_await unloaded;
        }
    }

    engine::AsyncOperation load = loader.LoadSceneAsync(sceneName);
    // Listed before the wait, so that other loads running meanwhile can see this one is
    // unfinished.
    loadingOperations.push_back(load);
    auto loaded = engine::Wait::Until([load] { return load.IsDone(); });
    co_await loaded;
    std::erase(loadingOperations, load);
    activeScenes.push_back(sceneName);

    if (MAKE_LAST_ADDITIVE_SCENE_ACTIVE) {
        // Callers may give a path or a plain name, so both are tried.
        engine::Scene* scene = world().FindSceneByPath(sceneName);
        if (!scene) scene = world().FindSceneByName(sceneName);
        if (scene) world().SetActiveScene(scene);
    }
    // This load has already left the list, so the wait is for the others: if A finishes while B is
    // still loading, A's callback waits for B too.
    co_await engine::Wait::Until([this] {
        return std::all_of(loadingOperations.begin(), loadingOperations.end(),
                           [](const engine::AsyncOperation& op) { return op.IsDone(); });
    });
    if (OnSceneLoaded) OnSceneLoaded();
}

engine::Routine SceneSystem::LoadSceneWithCoverRoutine(std::string sceneName, int sceneOrderIndex,
                                                       Windows::LoadingType loadingType,
                                                       std::function<void()> OnSceneLoaded) {
    co_await engine::Wait::EndOfFrame();
    Windows::LoadingWindow* window = nullptr;
    if (auto* windows = Orvo::GetSystem<Windows::WindowSystem>()) window = windows->ForceGet<Windows::LoadingWindow>();
    // The window may be destroyed while the scene loads; the reference then gives null instead of
    // a dangling pointer.
    engine::Ref<Windows::LoadingWindow> cover(window);
    co_await AppearLoadingWindow(cover.get(), loadingType);
    // Also returns when the scene is not valid, so the cover is taken away in that case as well.
    co_await LoadSceneRoutine(sceneName, sceneOrderIndex, std::move(OnSceneLoaded));
    co_await DisappearLoadingWindow(cover.get(), loadingType);
}

bool SceneSystem::IsGameScene(const std::string& path) const {
    // Compares whole paths only; a scene's plain name does not match.
    return std::any_of(gameScenes.begin(), gameScenes.end(),
                       [&path](const SceneReference& s) { return s.ScenePath() == path; });
}

void SceneSystem::OnAnySceneLoaded(const engine::SceneHandle& scene) {
    // Listeners of the game scene event hear of a game scene before those of the general event,
    // which is sent for every scene.
    if (IsGameScene(scene.path)) EventManager::Send(Events::GameSceneLoadedEvent::Create(scene));
    EventManager::Send(Events::SceneLoadedEvent::Create(scene));
}

void SceneSystem::OnAnySceneUnLoaded(const engine::SceneHandle& scene) {
    if (IsGameScene(scene.path)) EventManager::Send(Events::GameSceneUnloadedEvent::Create(scene));
    EventManager::Send(Events::SceneUnloadedEvent::Create(scene));
}

}  // namespace Pellora::Systems::Scenes
