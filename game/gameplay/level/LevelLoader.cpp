#include "game/gameplay/level/LevelLoader.h"

#include "engine/content/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/spline/SplineMesh.h"
#include "game/framework/events/PayloadPool.h"
#include "game/gameplay/hair/CollectibleHair.h"
#include "game/gameplay/hair/HairManager.h"
#include "game/gameplay/levelend/LevelEndPlatformController.h"
#include "game/gameplay/presentation/CollectibleParticleSpawner.h"

namespace Pellora::GamePlay {

ENGINE_REGISTER(LevelLoader)

void LevelLoader::Spawn(Systems::Levels::LevelData* data) {
    // Loaded by the level service when the level starts; loaded here when a caller spawns directly.
    std::shared_ptr<engine::Template> content =
        data ? data->levelTemplate.Load(engine::Content::Of(world())) : nullptr;
    if (!content) {
        engine::Log::Errorf("LevelLoader: the level '{}' has no level template; nothing is spawned",
                            data ? data->name() : "(none)");
        return;
    }
    engine::GameObject* level = content->Instantiate();
    if (!level) return;
    loadedLevel = level->transform();
    level->transform()->SetPosition(engine::Vector3(0, 0, 0));
    auto* track = world().FindObjectOfType<engine::SplineMesh>();
    if (!track) {
        engine::Log::Error("Platform spline mesh could not be found!");
        return;
    }
    track->Rebuild();
    ReserveForLevel();
}

// What the level's frames will spawn is made now: a piece and a burst for every pickup, the score
// panels of the best finish, and the events' payloads. A running level then allocates nothing.
void LevelLoader::ReserveForLevel() {
    std::vector<CollectibleHair*> pickups;
    world().FindObjectsOfType(pickups, true);
    auto* hair = world().FindObjectOfType<HairManager>(true);
    if (hair) hair->ReserveForLevel(pickups.size());
    if (auto* bursts = world().FindObjectOfType<CollectibleParticleSpawner>(true)) bursts->ReserveForLevel(pickups.size());
    if (auto* panels = world().FindObjectOfType<LevelEndPlatformController>(true))
        panels->ReserveForLevel((hair ? hair->HairAmount() : 0) + static_cast<int>(pickups.size()));
    PayloadPools::Fill(kPayloadsPerType);
}

void LevelLoader::Desapwn() {
    if (loadedLevel) world().Destroy(loadedLevel->gameObject());
    loadedLevel = nullptr;
}

}  // namespace Pellora::GamePlay
