/*
 * Loads the shipped level-end, camera, presentation and audio templates into one scene and plays
 * it through to the win. The scene is JSON text that nests the real prefabs, so a broken reference
 * or field in one of them can surface as a failed check or a logged error. The test builds the
 * state service and main camera in code, instantiates the scene, inspects what was loaded, starts
 * the game and then sends the level-end event itself. After eight seconds of game time it checks
 * the outcome and the log.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/Content.h"
#include "engine/content/Template.h"
#include "engine/render/Camera.h"
#include "engine/rig/CameraBrain.h"
#include "engine/rig/VirtualCamera.h"
#include "game/audio/MusicSystem.h"
#include "game/audio/SoundSystem.h"
#include "game/flow/FlowTestSupport.h"
#include "game/framework/EventManager.h"
#include "game/framework/FrameworkTestWorld.h"
#include "game/framework/events/GamePlayEvents.h"
#include "game/framework/events/LevelEvents.h"
#include "game/gameplay/TagManager.h"
#include "game/gameplay/levelend/LevelEndBraid.h"
#include "game/gameplay/levelend/LevelEndPlatformController.h"
#include "game/gameplay/presentation/AudioManager.h"
#include "game/gameplay/presentation/RazorParticleSpawner.h"

using namespace Pellora::GamePlay;

namespace {

// The shipped finish, cameras, presentation and audio services nested the way a level and the
// main scene nest them, the references into the level given as overrides.
const char* kFinish = R"({"name": "Finish", "children": [
  {"name": "Player", "tag": "Player", "children": [{"name": "HairStack", "children": [{"name": "H0"}]}]},
  {"template": "prefabs/presentation/PlayerCamera.json",
   "overrides": {"components": {"engine.VirtualCamera": {"follow": {"ref": "Player"}}}}},
  {"template": "prefabs/presentation/LevelEndCameras.json"},
  {"template": "prefabs/presentation/Presentation.json"},
  {"template": "prefabs/presentation/ParticleSpawners.json",
   "overrides": {"objects": {"RazorParticleSpawner": {"components": {
     "Pellora.GamePlay.RazorParticleSpawner": {"hairStackParent": {"ref": "Player/HairStack"}}}}}}},
  {"template": "prefabs/levelend/LevelEnd.json", "overrides": {"transform": {"position": [0, 0, 60]}}},
  {"template": "prefabs/presentation/AudioSystems.json"}]})";

}  // namespace

TEST(LevelEndContent, TheShippedFinishLoadsCleanAndPlaysToTheWin) {
    framework_tests::FrameworkTestWorld w;
    w.AddAppSystem();
    // The scene text holds no state service, so it is made here; its states are assigned before
    // EndBuild closes the build, so the component is never finished without them.
    w.world.BeginBuild();
    engine::GameObject* stateObject = w.world.CreateGameObject("GameStateSystem");
    auto* states = stateObject->AddComponent<Pellora::Systems::GameStates::GameStateSystem>();
    states->gameStates = flow_tests::MakeStates();
    w.world.EndBuild({stateObject});
    engine::GameObject* camera = w.world.CreateGameObject("Main Camera");
    camera->SetTag(TagManager::MainCameraTag);
    camera->AddComponent<engine::Camera>();
    auto* brain = camera->AddComponent<engine::CameraBrain>();

    // A template that fails to load comes back null, and the last log message is then printed as
    // the reason.
    auto finish = engine::Content::Of(w.world).AddTemplate("code/Finish.json", nlohmann::json::parse(kFinish));
    ASSERT_TRUE(finish) << (w.log.entries.empty() ? "" : w.log.entries.back().message);
    engine::GameObject* root = finish->Instantiate();
    // The level-end objects are looked up by tag, so each of these tags has to be carried by some
    // object in the shipped prefabs.
    for (const char* tag : {TagManager::PlayerCameraTag, TagManager::LevelEndCameraTag, TagManager::LevelEndDollyCameraTag,
                            TagManager::LevelEndBraidTag, TagManager::LevelEndPlatformTag})
        EXPECT_TRUE(w.world.FindWithTag(tag)) << tag;
    auto* sounds = Pellora::Orvo::FindSystem<Pellora::Systems::AudioSystems::SoundSystem::SoundSystem>();
    ASSERT_TRUE(sounds);
    for (const auto& sound : sounds->uiSounds) EXPECT_GT(sound->clip->length(), 0) << sound->name;
    EXPECT_TRUE(sounds->GetSoundData("", Pellora::Systems::AudioSystems::SoundSystem::SoundType::ButtonClick));
    auto* music = Pellora::Orvo::FindSystem<Pellora::Systems::AudioSystems::MusicSystem::MusicSystem>();
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->GetMusicData("", Pellora::Systems::AudioSystems::MusicSystem::MusicType::None));
    auto* audio = root->GetComponentInChildren<AudioManager>();
    ASSERT_TRUE(audio);
    EXPECT_TRUE(audio->hairCutSound && audio->shaveSound);
    auto* razor = root->GetComponentInChildren<RazorParticleSpawner>();
    // The override's ref points out of the spawner prefab into the level around it, so this checks
    // that such a path resolves against the whole scene.
    EXPECT_EQ(razor->hairStackParent.get(), root->transform()->Find("Player/HairStack"));

    // The level is announced as loaded before play starts, and two frames pass before the panels
    // and the active camera are read.
    Pellora::EventManager::Send(Pellora::Systems::Levels::Events::LevelLoadedEvent::Create(nullptr, {}));
    states->StartGame();
    w.Tick(2);
    auto* platform = root->GetComponentInChildren<LevelEndPlatformController>();
    // An ASSERT, because the indexes used below, 0 and pieces - 1 = 2, need these panels to exist.
    ASSERT_EQ(platform->SpawnedObjects().size(), 5u);
    EXPECT_EQ(platform->SpawnedObjects()[0]->scoreText->text, "10");
    ASSERT_TRUE(brain->ActiveVirtualCamera());
    EXPECT_EQ(brain->ActiveVirtualCamera()->gameObject()->tag(), TagManager::PlayerCameraTag);

    const int pieces = 3;
    // Sent by hand with 3 pieces and a score of 30, so the player does not have to enter the
    // trigger.
    Pellora::EventManager::Send(Events::ReachedLevelEndEvent::Create(pieces, pieces * 10));
    // The time has to cover the dolly sweep, the camera blend, the delay and the braid's descent
    // under the shipped tuning; if those grow longer, this number must grow too.
    w.TickSeconds(8);
    EXPECT_TRUE(states->IsGameWon());
    // The braid's tip comes to rest at the panel of the player's count.
    engine::Transform* braid = w.world.FindWithTag(TagManager::LevelEndBraidTag)->transform();
    // Pieces count from one and panels from zero, so three pieces match index 2, the third panel.
    const auto& reached = platform->SpawnedObjects()[pieces - 1];
    EXPECT_NEAR(braid->position().y, reached->transform()->position().y, 1e-4);
    // Only a lower bound is checked, which leaves the shipped scale free to be tuned anywhere
    // above 1.2.
    EXPECT_GT(reached->scoreText->transform()->localScale().x, 1.2f);
    EXPECT_FALSE(root->transform()->Find("Presentation/Fog")->gameObject()->activeSelf());
    // Messages that mention a popup are let through, because the win opens a popup this scene does
    // not contain; any other logged error or exception fails the test.
    for (const auto& e : w.log.entries)
        if (e.message.find("Popup") == std::string::npos) {
            EXPECT_NE(e.type, engine::LogType::Error) << e.message;
            EXPECT_NE(e.type, engine::LogType::Exception) << e.message;
        }
}
