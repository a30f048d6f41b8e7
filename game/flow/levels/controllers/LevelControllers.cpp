/*
 * Puts level content into the freshly loaded game scene and takes it out again, as the steps the
 * base load sequence awaits. The previous controller's unload step runs before the scene is
 * replaced, the new controller's load step after it. Both controllers load into the first game
 * scene the scene service lists, and each step does its work at once, then waits one frame.
 */
#include <algorithm>

#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/spline/SplineMesh.h"
#include "game/flow/levels/controllers/BonusLevelController.h"
#include "game/flow/levels/controllers/DefaultLevelController.h"
#include "game/gameplay/pools/GamePlayPoolSystem.h"

namespace Pellora::Systems::Levels {

ENGINE_REGISTER(DefaultLevelController)
ENGINE_REGISTER(BonusLevelController)

namespace {
Scenes::SceneReference FirstGameScene(Scenes::SceneSystem* scenes, const engine::TypeInfo& controller) {
    // A missing service and an empty list end in the same error; front() on an empty list would be
    // undefined.
    if (!scenes || scenes->GameScenes().empty())
        throw engine::Error(controller.fullName + ": the scene service lists no game scene to load the level into");
    return scenes->GameScenes().front();
}
}  // namespace

Scenes::SceneReference DefaultLevelController::sceneReference() { return FirstGameScene(sceneSystem(), Type()); }

Scenes::SceneReference BonusLevelController::sceneReference() { return FirstGameScene(sceneSystem(), Type()); }

const std::vector<engine::Ref<LevelDataSpawnController>>& DefaultLevelController::SpawnControllers() {
    // One destroyed entry discards the whole list, since its scene has gone. An empty list is
    // searched again on every call, so managers that appear later are still found.
    bool stale = _spawnControllers.empty() ||
                 std::any_of(_spawnControllers.begin(), _spawnControllers.end(), [](const auto& c) { return !c; });
    if (stale) {
        _spawnControllers.clear();
        std::vector<LevelDataSpawnController*> found;
        world().FindObjectsOfType(found);
        for (LevelDataSpawnController* c : found)
            if (c->isActiveAndEnabled()) _spawnControllers.emplace_back(c);
    }
    return _spawnControllers;
}

engine::Routine DefaultLevelController::LoadLevelAssetsAndConfiguration() {
    // A copy: spawning may create or destroy spawn managers.
    std::vector<engine::Ref<LevelDataSpawnController>> managers = SpawnControllers();
    for (const auto& manager : managers)
        if (manager) manager->Spawn(currentLevel.get());
    co_await engine::Wait::NextFrame();
}

engine::Routine DefaultLevelController::UnLoadLevelAssetsAndConfiguration() {
    std::vector<engine::Ref<LevelDataSpawnController>> managers = SpawnControllers();
    for (const auto& manager : managers)
        if (manager) manager->Desapwn();
    if (auto* pools = Orvo::GetSystem<InGamePoolSystem::GamePlayPoolSystem>()) pools->DespawnAll();
    co_await engine::Wait::NextFrame();
}

engine::Routine BonusLevelController::LoadLevelAssetsAndConfiguration() {
    BonusLevelData* level = currentLevel.get();
    // Without a level or a template nothing is placed, but the routine still waits its frame.
    std::shared_ptr<engine::Template> levelTemplate =
        level ? level->levelTemplate.Load(engine::Content::Of(world())) : nullptr;
    if (levelTemplate) {
        if (engine::GameObject* content = levelTemplate->Instantiate()) {
            // Remembered so that the unload step can remove exactly this content.
            loadedLevel = content->transform();
            content->transform()->SetPosition(engine::Vector3(0, 0, 0));
            // Built now, so that the track exists in the level's first frame.
            if (auto* track = content->GetComponentInChildren<engine::SplineMesh>())
                track->Rebuild();
            else
                engine::Log::Error("Platform spline mesh could not be found!");
        }
    }
    co_await engine::Wait::NextFrame();
}

engine::Routine BonusLevelController::UnLoadLevelAssetsAndConfiguration() {
    // Null when no template was placed or the content is already destroyed; the pools are emptied
    // in either case.
    if (loadedLevel) world().Destroy(loadedLevel->gameObject());
    loadedLevel = nullptr;
    if (auto* pools = Orvo::GetSystem<InGamePoolSystem::GamePlayPoolSystem>()) pools->DespawnAll();
    co_await engine::Wait::NextFrame();
}

}  // namespace Pellora::Systems::Levels
