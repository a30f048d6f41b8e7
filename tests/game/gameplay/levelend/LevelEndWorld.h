/*
 * Builds a small playable level finish in code, so that level-end tests run with known numbers and
 * without the shipped prefabs. The constructor starts the services, turns two JSON nodes into
 * templates, instantiates the level, hands one shared settings object to the components that need
 * it and starts the game. A test then calls ReachEnd to put the player in the trigger, ticks the
 * world and reads the results through the path accessors. Object paths, settings and JSON
 * positions depend on each other, so a change to one usually means a change to the others.
 */
#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/content/Template.h"
#include "engine/render/Camera.h"
#include "engine/rig/CameraBrain.h"
#include "game/flow/FlowTestSupport.h"
#include "game/framework/EventManager.h"
#include "game/framework/FrameworkTestWorld.h"
#include "game/framework/events/GamePlayEvents.h"
#include "game/framework/events/LevelEvents.h"
#include "game/gameplay/GameSettings.h"
#include "game/gameplay/hair/HairManager.h"
#include "game/gameplay/levelend/LevelEndBraid.h"
#include "game/gameplay/levelend/LevelEndCollider.h"
#include "game/gameplay/levelend/LevelEndPlatformController.h"
#include "game/gameplay/presentation/CameraController.h"

namespace levelend_tests {

using namespace Pellora::GamePlay;
using nlohmann::json;

/// Tuning of the level-end cases: 10 per piece and per panel, panels 2 apart.
inline std::shared_ptr<GameSettings> LevelEndSettings() {
    auto s = std::make_shared<GameSettings>();
    // Equal to the spacing LevelNode gives the pieces of the column, which sit 0.5 apart; change
    // both together.
    s->singleStackHeight = 0.5f;
    s->hairDropDuration = 0.2f;
    s->horizontalObstacleShaveRate = 4;
    s->scorePerHairStack = 10;
    s->playerCameraFollowZMin = 0.2f;
    s->playerCameraFollowZMax = 1.2f;
    // Two whole turns, 720 degrees, so the braid ends at the angle it started from.
    s->levelEndRotateFactor = 2;
    // The same as the score per piece, so the piece count names the panel: 3 pieces score 30,
    // which is the third panel.
    s->levelEndScorePerPlatform = 10;
    s->levelEndScoreScale = 1.5f;
    s->levelEndScoreScaleDuration = 0.25f;
    s->levelEndScorePanelHeight = 2;
    s->levelEndDownDuration = 1;
    s->levelEndDelay = 0.5f;
    // With the 16-unit path this makes 8 units a second. A first frame of 1/32 s gives a step of
    // 0.25, so the sweep takes 64 steps and passes 65 positions, counting the start.
    s->levelEndDollyDuration = 2;
    return s;
}

// A level's finish as the game meets it, built in code: the player with a column of `pieces`,
// the three virtual cameras and a straight 16-unit dolly path, the level-end trigger with its
// platform, panel column and braid, the fog and the gameplay camera controller; plus the game
// state service (in play) and the main camera with its brain.
struct LevelEndWorld {
    // Declared first, so it is built before the other members and destroyed after them; the raw
    // pointers below point into it and own nothing.
    framework_tests::FrameworkTestWorld w;
    std::shared_ptr<GameSettings> settings = LevelEndSettings();
    Pellora::Systems::GameStates::GameStateSystem* states = nullptr;
    engine::CameraBrain* brain = nullptr;
    engine::GameObject* level = nullptr;
    int readyEvents = 0;

    void OnReady(const Events::LevelEndCameraReadyEvent&) { ++readyEvents; }

    explicit LevelEndWorld(int pieces, int startingPanels = 5) {
        // The handler is bound to this object's address, so the object must stay where it was
        // built until the destructor unregisters the same pair.
        Pellora::EventManager::RegisterHandler(Pellora::Handler(this, &LevelEndWorld::OnReady));
        w.AddAppSystem();
        w.world.BeginBuild();
        engine::GameObject* stateObject = w.world.CreateGameObject("GameStateSystem");
        states = stateObject->AddComponent<Pellora::Systems::GameStates::GameStateSystem>();
        states->gameStates = flow_tests::MakeStates();
        w.world.EndBuild({stateObject});

        engine::GameObject* camera = w.world.CreateGameObject("Main Camera");
        camera->SetTag("MAINCamera");
        camera->AddComponent<engine::Camera>();
        brain = camera->AddComponent<engine::CameraBrain>();
        // Long enough that the level-end camera is still blending when the dolly sweep is over,
        // which lets a test see that the ready event waits for the blend.
        brain->SetDefaultBlendTime(0.5f);

        auto& content = engine::Content::Of(w.world);
        // Registered before the level, whose platform names this path as its panel template.
        content.AddTemplate("code/Panel.json", PanelNode());
        // The settings go on the template's own component, because panels are made from it later,
        // both the starting ones and those added at the level end.
        content.LoadTemplate("code/Panel.json")->root()->GetComponent<LevelEndScorePanel>()->gameSettings = settings;
        level = content.AddTemplate("code/Level.json", LevelNode(pieces, startingPanels))->Instantiate();
        // The settings object exists only in code, so the JSON cannot refer to it and each
        // component gets it here, before the level is announced and play begins. Component gives
        // null for a path that LevelNode does not contain, so the names in both places must change
        // together.
        Component<LevelEndCollider>("LevelEnd")->gameSettings = settings;
        Component<LevelEndPlatformController>("LevelEnd/Platform")->gameSettings = settings;
        Component<LevelEndBraid>("LevelEnd/Braid")->gameSettings = settings;
        Component<CameraController>("CameraController")->gameSettings = settings;
        Component<HairManager>("Player/HairStack")->gameSettings = settings;

        // The order is load event, start of play, then one frame; once the constructor returns,
        // the starting panels are there and the game is in play.
        Pellora::EventManager::Send(Pellora::Systems::Levels::Events::LevelLoadedEvent::Create(nullptr, {}));
        states->StartGame();
        w.Tick();
    }
    // EventManager is reached statically and is not a member of this world, so a handler left
    // behind could be called on a destroyed object when a test builds several worlds in turn.
    ~LevelEndWorld() { Pellora::EventManager::UnregisterHandler(Pellora::Handler(this, &LevelEndWorld::OnReady)); }

    template <class T>
    T* Component(const char* path) const {
        // Paths start below the level's root, so they leave out the name "Level". A missing object
        // gives null here, while Object below has no such check and needs a path that exists.
        engine::Transform* t = level->transform()->Find(path);
        return t ? t->gameObject()->GetComponent<T>() : nullptr;
    }
    engine::GameObject* Object(const char* path) const { return level->transform()->Find(path)->gameObject(); }
    CameraController* controller() const { return Component<CameraController>("CameraController"); }
    LevelEndPlatformController* platform() const { return Component<LevelEndPlatformController>("LevelEnd/Platform"); }
    engine::Transform* braid() const { return Object("LevelEnd/Braid")->transform(); }
    /// The player runs into the finish during a frame of `dt` seconds.
    void ReachEnd(float dt) {
        // The centre of the trigger, whose box is 2 deep and so spans z 29 to 31. For a second
        // entry the player must first be moved out and a frame ticked, or there is no new contact.
        // The length of this frame matters, since it also sets the step of the dolly sweep.
        Object("Player")->transform()->SetPosition({0, 0, 30});
        w.Tick(1, dt);
    }

    static json PanelNode() {
        // The number starts as "0" and is overwritten with the panel's score; the ref is relative
        // to the panel, so each copy points to its own text.
        return json::parse(R"({"name": "Panel",
          "components": [{"type": "Pellora.GamePlay.LevelEndScorePanel", "fields": {"scoreText": {"ref": "Number"}}}],
          "children": [{"name": "Number", "transformType": "engine.RectTransform",
                        "components": [{"type": "engine.Canvas", "fields": {"renderMode": "WorldSpace"}},
                                       {"type": "engine.Text", "fields": {"text": "0"}}]}]})");
    }
    static json LevelNode(int pieces, int startingPanels) {
        json column = json::array(), stack = json::array();
        for (int i = 0; i < pieces; ++i) {
            std::string name = "H" + std::to_string(i);
            // Pieces hang downwards from the stack: H0 at 0, H1 at -0.5, H2 at -1. The component
            // list is spelled json::array because a bare braced list of string-keyed pairs would
            // become an object.
            column.push_back({{"name", name},
                              {"transform", {{"position", {0, -0.5 * i, 0}}}},
                              {"components", json::array({{{"type", "Pellora.GamePlay.Hair"}}})}});
            // Listed in the same order as the column, top piece first, by path from the level's
            // root.
            stack.push_back({{"ref", "Player/HairStack/" + name}});
        }
        json hairFields = {{"hairStack", stack}};
        // An empty column has no H0, so the field is left out instead of pointing at nothing.
        if (pieces > 0) hairFields["singleHairTemplate"] = {{"ref", "Player/HairStack/H0"}};
        // Child positions are local: the braid at (0, 3, 8) under LevelEnd at z 30 stands at z 38
        // in the world, above the panel parent at y -1. The track starts at x -8 and runs 16
        // units, so it is centred on the player's lane. The player camera begins with priority 10
        // against 5 for the other two.
        json node = json::parse(R"({"name": "Level", "children": [
          {"name": "Player", "tag": "Player",
           "components": [{"type": "engine.BoxCollider", "fields": {"size": [1, 2, 1]}}],
           "children": [{"name": "HairStack"}]},
          {"name": "RemovedHair", "tag": "RemovedHairParent"},
          {"name": "PlayerCamera", "tag": "PlayerCamera", "components": [
            {"type": "engine.VirtualCamera", "fields": {"priority": 10, "follow": {"ref": "Player"}}},
            {"type": "engine.FollowBody", "fields": {"followOffset": [0, 6, -8]}}]},
          {"name": "LevelEndCamera", "tag": "LevelEndCamera", "components": [
            {"type": "engine.VirtualCamera", "fields": {"priority": 5}},
            {"type": "engine.FollowBody", "fields": {"followOffset": [0, 2, -12]}}]},
          {"name": "DollyTrack", "transform": {"position": [-8, 6, 20]},
           "components": [{"type": "engine.DollyPath", "fields": {"type": "Linear", "waypoints": [[0, 0, 0], [16, 0, 0]]}}]},
          {"name": "LevelEndDollyCamera", "tag": "LevelEndDollyCamera", "components": [
            {"type": "engine.VirtualCamera", "fields": {"priority": 5}},
            {"type": "engine.TrackedDollyBody", "fields": {"path": {"ref": "DollyTrack"}}}]},
          {"name": "LevelEnd", "transform": {"position": [0, 0, 30]},
           "components": [{"type": "engine.BoxCollider", "fields": {"isTrigger": true, "size": [6, 4, 2]}},
                          {"type": "Pellora.GamePlay.LevelEndCollider"}],
           "children": [
             {"name": "Platform", "tag": "LevelEndPlatform", "transform": {"position": [0, 0, 4]},
              "components": [{"type": "Pellora.GamePlay.LevelEndPlatformController",
                              "fields": {"scorePanelTemplate": {"template": "code/Panel.json"},
                                         "scorePanelParent": {"ref": "LevelEnd/PanelParent"}}}]},
             {"name": "PanelParent", "transform": {"position": [0, -1, 8]}},
             {"name": "Braid", "tag": "LevelEndBraid", "transform": {"position": [0, 3, 8]},
              "components": [{"type": "Pellora.GamePlay.LevelEndBraid",
                              "fields": {"braidModel": {"ref": "LevelEnd/Braid/Model"},
                                         "ribbonModel": {"ref": "LevelEnd/Braid/Ribbon"}}}],
              "children": [{"name": "Model", "components": [{"type": "engine.MeshRenderer", "fields": {"mesh": "Cube"}}]},
                           {"name": "Ribbon"}]}]},
          {"name": "Fog"},
          {"name": "FogSwitch", "components": [{"type": "Pellora.GamePlay.EnvironmentFogController",
                                                "fields": {"fogTransform": {"ref": "Fog"}}}]},
          {"name": "CameraController", "components": [{"type": "Pellora.GamePlay.CameraController"}]}]})");
        // These two assignments reach HairStack by index, as the first child of the first child,
        // so Player must stay first in the list.
        node["children"][0]["children"][0]["children"] = column;
        node["children"][0]["children"][0]["components"] =
            json::array({{{"type", "Pellora.GamePlay.HairManager"}, {"fields", hairFields}}});
        // Index 6 is LevelEnd and its first child is Platform. A child inserted before LevelEnd
        // shifts the index, and the count would then be written to another node.
        node["children"][6]["children"][0]["components"][0]["fields"]["startingPanelCount"] = startingPanels;
        return node;
    }
};

}  // namespace levelend_tests
