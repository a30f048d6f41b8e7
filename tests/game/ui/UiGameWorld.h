/*
 * Builds a world with the real interface of the main scene around a level service that only
 * counts. The constructor goes in order: content root, UI systems, canvases, level service and, if
 * wanted, the state machine. Tests then act through Tap and LevelLoaded and read the result from
 * the pointers kept here or from the windows.
 */
#pragma once
#include <memory>
#include <string>

#include "UiTestWorld.h"
#include "engine/content/Template.h"
#include "game/flow/levels/LevelSystem.h"
#include "game/framework/events/LevelEvents.h"
#include "game/flow/states/GameStateSystem.h"
#include "game/flow/states/GameStates.h"
#include "game/input/InputSystem.h"
#include "game/ui/mainwindows/StaticMainCanvas.h"
#include "game/ui/tutorials/TutorialSystem.h"

namespace ui_tests {

/// Stands in for the level service: counts the loads the buttons ask for instead of loading.
struct CountingLevelSystem : Pellora::Systems::Levels::LevelSystem {
    ENGINE_OBJECT(CountingLevelSystem, Pellora::Systems::Levels::LevelSystem, "Pellora.Tests.CountingLevelSystem")
public:
    int loads = 0;
    // Only the load itself is replaced, so the rest, such as the level counter, is the real
    // service's. No loaded event follows from here; tests send it with LevelLoaded.
    void ConfigureAndLoadLevel() override { ++loads; }
};

// The interface of the main scene from the game's content (UI systems, static main canvas, input
// canvas), a level service that only counts loads, and, when asked, the state machine with the
// authored state assets.
struct UiGameWorld : UiTestWorld {
    CountingLevelSystem* levels = nullptr;
    // Stays null when the world is made without states.
    Pellora::Systems::GameStates::GameStateSystem* states = nullptr;
    Pellora::Systems::Windows::MainUIWindows::StaticMainCanvas* staticCanvas = nullptr;

    explicit UiGameWorld(bool withStates = true) {
        // Comes first, because the template and asset paths below are relative to this root.
        content().SetRoot(PELLORA_SOURCE_CONTENT_DIR);
        Instantiate("prefabs/ui/UISystems.json");
        staticCanvas = Instantiate("prefabs/ui/StaticMainCanvas.json")
                           ->GetComponent<Pellora::Systems::Windows::MainUIWindows::StaticMainCanvas>();
        Instantiate("prefabs/ui/InputCanvas.json");
        world.BeginBuild();
        engine::GameObject* go = world.CreateGameObject("LevelSystem");
        levels = go->AddComponent<CountingLevelSystem>();
        world.EndBuild({go});
        // Last, so the window system and the level service are there when the initial state shows
        // the main menu.
        if (withStates) AddStates();
    }
    engine::GameObject* Instantiate(const std::string& path) {
        auto t = content().LoadTemplate(path);
        return t ? t->Instantiate() : nullptr;
    }
    void AddStates() {
        using namespace Pellora::Systems::GameStates;
        world.BeginBuild();
        engine::GameObject* go = world.CreateGameObject("GameStateSystem");
        states = go->AddComponent<GameStateSystem>();
        // Filled before EndBuild, so the system has its states by the time the build is finished.
        for (const char* name : {"GameInitialState", "GameReadyState", "GamePlayingState", "GamePausedState",
                                 "GameWonState", "GameFailedState"})
            states->gameStates.push_back(content().LoadAsset<BaseGameState>(std::string("assets/states/") + name + ".json"));
        world.EndBuild({go});
    }
    Pellora::Systems::Input::InputSystem* input() { return Pellora::Orvo::GetSystem<Pellora::Systems::Input::InputSystem>(); }
    Pellora::Systems::Tutorial::TutorialSystem* tutorials() {
        return Pellora::Orvo::GetSystem<Pellora::Systems::Tutorial::TutorialSystem>();
    }
    /// Screen position of the centre of an object's rectangle.
    engine::Vector2 CentreOf(engine::GameObject* go) {
        engine::Vector3 c[4];
        engine::ui::AsRect(go->transform())->GetWorldCorners(c);
        // Corners 0 and 2 lie opposite each other, so their mean is the centre: (100, 200) and
        // (300, 400) give (200, 300).
        engine::Vector3 mid = (c[0] + c[2]) * 0.5f;
        // Mode and camera are taken from the root canvas, since the object may sit under a nested
        // one.
        engine::Canvas* root = go->GetComponentInParent<engine::Canvas>()->rootCanvas();
        if (root->renderMode == engine::CanvasRenderMode::ScreenSpaceCamera && root->worldCamera) {
            engine::Vector3 s = root->worldCamera->WorldToScreenPoint(mid);
            return {s.x, s.y};
        }
        // Without a camera the corners are already in screen positions and need no projection.
        return {mid.x, mid.y};
    }
    // Press and release are injected with no frame between them. The caller has to Tick before
    // looking at the result, and two calls in a row make two taps in one frame.
    void Tap(engine::Vector2 p, int id = 0) {
        events().InjectPointerDown(id, p);
        events().InjectPointerUp(id, p);
    }
    // Listeners run before this returns: a window that the event hides is already disappearing on
    // the next line of a test.
    void LevelLoaded() {
        Pellora::EventManager::Send(Pellora::Systems::Levels::Events::LevelLoadedEvent::Create(nullptr, {}));
    }
    void LevelUnloaded() { Pellora::EventManager::Send(Pellora::Systems::Levels::Events::LevelUnloadedEvent::Create()); }
};

}  // namespace ui_tests
