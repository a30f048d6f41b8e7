/*
 * Supplies the settings, the event log and the ready-made world that the gameplay tests share.
 * RunnerWorld's constructor builds input, window and game state first, then the hair template and
 * the player that uses it, and ticks so that a test starts after the player's first frame. Tests
 * then add obstacles and pickups through the Place functions, advance time with the base world's
 * ticks and look at the components through the public pointers. GameplayEventLog listens on the
 * global event bus beside them and must be created after the world.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "../flow/FlowTestSupport.h"
#include "../ui/UiTestWorld.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Image.h"
#include "game/audio/VibrationSystem.h"
#include "game/framework/events/GamePlayEvents.h"
#include "game/framework/events/InputEvents.h"
#include "game/framework/events/PassedHorizontalObstacleEvent.h"
#include "game/framework/events/TutorialEvents.h"
#include "game/gameplay/GameSettings.h"
#include "game/gameplay/hair/CollectibleHair.h"
#include "game/gameplay/hair/HairColorController.h"
#include "game/gameplay/hair/HairManager.h"
#include "game/gameplay/obstacles/GroundShaver.h"
#include "game/gameplay/obstacles/ObstacleCollisionManager.h"
#include "game/gameplay/obstacles/Razor.h"
#include "game/gameplay/player/Player.h"
#include "game/gameplay/player/PlayerAnimationController.h"
#include "game/gameplay/player/PlayerController.h"
#include "game/input/InputCanvas.h"
#include "game/input/InputSystem.h"
#include "game/ui/mainwindows/GamePlayWindow.h"

namespace gameplay_tests {

using namespace Pellora::GamePlay;
using namespace Pellora::GamePlay::Events;
using Pellora::EventManager;
using Pellora::Handler;
using Pellora::Orvo;

// Returns a new object on each call, so a test may change its world's settings without affecting
// another world. The expected numbers in the tests are worked out from these values, so changing
// one here shifts them too.
inline std::shared_ptr<GameSettings> MakeSettings() {
    auto s = std::make_shared<GameSettings>();
    s->runSpeed = 6;
    // A drag moves the player by slideSpeed × frame time × pixels / window width. At 1/60 s that
    // is 10 units for a drag across the full width.
    s->slideSpeed = 600;
    s->singleStackHeight = 0.25f;
    s->hairDropDuration = 0.2f;
    s->hairStackRotateFactor = 10;
    s->hairStackScaleFactor = 0.2f;
    s->hairDropScaleFactor = 0.7f;
    s->hairDropOffset = 0.01f;
    s->playerModelHopFactor = 0.1f;
    // Shaves per second: 4 means one every 0.25 s, or 15 frames at 60 per second.
    s->horizontalObstacleShaveRate = 4;
    s->scorePerHairStack = 10;
    s->playerCameraFollowZMax = 2;
    s->playerCameraFollowZMin = 0.5f;
    s->levelEndRotateFactor = 2;
    s->levelEndScorePerPlatform = 10;
    s->levelEndScoreScale = 1.5f;
    s->levelEndScoreScaleDuration = 0.3f;
    s->levelEndScorePanelHeight = 1;
    s->levelEndDownDuration = 1;
    s->levelEndDelay = 0.2f;
    s->levelEndDollyDuration = 2;
    return s;
}

/// The gameplay events in the order they were sent, with their payloads. Make it after the world:
/// a world resets the event bus.
struct GameplayEventLog {
    std::vector<std::string> lines;
    // The handlers are bound to this very object, which is why the destructor takes them off the
    // bus and copying is deleted: a copy's destructor would unregister handlers that the copy
    // never registered.
    GameplayEventLog() { Register(true); }
    ~GameplayEventLog() { Register(false); }
    GameplayEventLog(const GameplayEventLog&) = delete;

    // Matches the beginning of a line, so "CutHair" counts cuts of any size and "CutHair 4" only
    // those whose payload starts with 4. "CutHair 1" would also match "CutHair 12".
    size_t Count(const std::string& prefix) const {
        size_t n = 0;
        // rfind with position 0 tests the start of the line only, and the comparison adds 1 or 0.
        for (auto& l : lines) n += l.rfind(prefix, 0) == 0;
        return n;
    }
    // Unlike Count this needs the whole line, payload included. It gives the first match, or -1 if
    // there is none.
    int IndexOf(const std::string& line) const {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == line) return static_cast<int>(i);
        return -1;
    }
    // Swapping empties the log, so a second call returns only what was sent in between.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }

    void Collected(const CollectedHairEvent&) { lines.push_back("CollectedHair"); }
    void Cut(const CutHairEvent& e) { lines.push_back(fmt::format("CutHair {}", e.stacksCut)); }
    void Shave(const ShaveHairEvent& e) { lines.push_back(fmt::format("ShaveHair {}", e.ShaveRate)); }
    void NoHair(const NoHairLeftEvent&) { lines.push_back("NoHairLeft"); }
    void Move(const MovePlayerVerticalEvent& e) {
        // The bool prints as a word: a cut of 4 that leaves 4 reads "MovePlayerVertical 4 4 true".
        lines.push_back(fmt::format("MovePlayerVertical {} {} {}", e.StackCount, e.TotalStackCount, e.MoveDown));
    }
    void Color(const HairColorChangedEvent& e) {
        lines.push_back(fmt::format("HairColorChanged {} {} {}", e.BaseColor.r, e.BaseColor.g, e.BaseColor.b));
    }
    void Failed(const Pellora::Systems::GameStates::Events::GameFailedEvent&) { lines.push_back("GameFailed"); }
    void First(const Pellora::Systems::Input::FirstInputEvent&) { lines.push_back("FirstInput"); }

private:
    // The event type is deduced from the method's parameter. Unregistering builds a second handler
    // from the same object and method, so no handler has to be stored.
    template <class E>
    void One(bool on, void (GameplayEventLog::*m)(const E&)) {
        Handler<E> h(this, m);
        if (on) EventManager::RegisterHandler(h);
        else EventManager::UnregisterHandler(h);
    }
    // One list serves both directions, so an event added here is also removed again in the
    // destructor.
    void Register(bool on) {
        One(on, &GameplayEventLog::Collected);
        One(on, &GameplayEventLog::Cut);
        One(on, &GameplayEventLog::Shave);
        One(on, &GameplayEventLog::NoHair);
        One(on, &GameplayEventLog::Move);
        One(on, &GameplayEventLog::Color);
        One(on, &GameplayEventLog::Failed);
        One(on, &GameplayEventLog::First);
    }
};

// A runner world built in code: input canvas and service (open), the in-game window, the game
// state machine in the playing state, a player with a model, a hair column of `startPieces`, two
// boundaries at x = ±2 and the obstacle collision manager.
struct RunnerWorld : ui_tests::UiTestWorld {
    // One object shared by the controller, the column and the collision manager: a test that
    // changes a value through this pointer changes it for all three.
    std::shared_ptr<GameSettings> settings = MakeSettings();
    Pellora::Systems::Input::InputSystem* input = nullptr;
    Pellora::Systems::GameStates::GameStateSystem* states = nullptr;
    std::shared_ptr<engine::Template> hairTemplate;
    // Also the sole entry in the colour controller's material list, which lets a test read the
    // column's colour from here.
    std::shared_ptr<engine::Material> hairMaterial = std::make_shared<engine::Material>();
    // This pointer and those below are filled by BuildPlayer. With a negative startPieces they
    // stay null until the test calls it, so player() and Collect must not be used before then.
    engine::GameObject* group = nullptr;
    engine::GameObject* playerObject = nullptr;
    PlayerController* controller = nullptr;
    HairManager* hair = nullptr;
    HairColorController* colors = nullptr;
    engine::Transform* model = nullptr;
    engine::Transform* removedParent = nullptr;
    ObstacleCollisionManager* collisions = nullptr;

    /// `startPieces` < 0: no player (a test instantiates the authored one).
    explicit RunnerWorld(int startPieces = 1, float collisionCooldown = 0.5f) {
        BuildInput();
        MakeWindow<Pellora::Systems::Windows::MainUIWindows::GamePlayWindow>("GamePlayWindow");
        BuildStates();
        Tick();
        EventManager::Send(Pellora::Systems::Tutorial::TutorialAppearingCompletedEvent::Create());
        // Has to exist before BuildPlayer, which takes the Hair component from this template's
        // root for the column.
        hairTemplate = content().AddTemplate(
            "prefabs/TestHair.json",
            {{"name", "Hair"},
             {"transform", {{"scale", {0.5, 0.5, 0.5}}}},
             {"components", nlohmann::json::array({{{"type", "Pellora.GamePlay.Hair"}}})}});
        if (startPieces >= 0) BuildPlayer(startPieces, collisionCooldown);
        Tick();
    }

    void BuildInput() {
        world.BeginBuild();
        engine::RectTransform* root = engine::ui::CreateUIObject("InputCanvas");
        root->gameObject()->AddComponent<engine::CanvasScaler>();
        root->gameObject()->AddComponent<engine::Canvas>();
        root->gameObject()->AddComponent<Pellora::Systems::Input::InputCanvas>();
        engine::RectTransform* area = engine::ui::CreateUIObject("TouchArea", root);
        // Anchors from corner to corner with no extra size stretch the area over the whole canvas,
        // so a pointer position anywhere on it falls inside.
        area->SetAnchors({0, 0}, {1, 1});
        area->SetSizeDelta({0, 0});
        // With an alpha of 0 the image covers the touch area without being visible.
        area->gameObject()->AddComponent<engine::Image>()->color = engine::Color{1, 1, 1, 0};
        world.EndBuild({root->gameObject()});
        input = Orvo::GetSystem<Pellora::Systems::Input::InputSystem>();
    }

    void BuildStates() {
        using namespace Pellora::Systems::GameStates;
        world.BeginBuild();
        engine::GameObject* go = world.CreateGameObject("GameStateSystem");
        states = go->AddComponent<GameStateSystem>();
        // The states are assigned before EndBuild, and the switch to the playing state comes after
        // it, when the system has its list.
        states->gameStates = flow_tests::MakeStates();
        world.EndBuild({go});
        states->MoveToStateInstantly(GamePlayingState::StaticType(), false);
    }

    // Creates the object inside whatever build is open, so the caller must have called BeginBuild.
    // With `false` the parent's transform is not compensated for, and `local` is then the offset
    // from the parent.
    engine::GameObject* Child(const std::string& name, engine::GameObject* parent, engine::Vector3 local = {0, 0, 0}) {
        engine::GameObject* go = world.CreateGameObject(name);
        go->transform()->SetParent(parent->transform(), false);
        go->transform()->SetLocalPosition(local);
        return go;
    }

    // Hangs everything under one group, so destroying `group` removes player, column, boundaries
    // and collision manager together. References are wired before EndBuild, so the components have
    // them when the build is completed.
    void BuildPlayer(int startPieces, float collisionCooldown) {
        world.BeginBuild();
        group = world.CreateGameObject("PlayerGroup");
        playerObject = Child("Player", group);
        playerObject->SetTag("Player");
        playerObject->AddComponent<::Player>();
        controller = playerObject->AddComponent<PlayerController>();
        auto* body = playerObject->AddComponent<engine::BoxCollider>();
        // Centred on the player, the box reaches 0.3 to each side and 0.5 up and down, which
        // decides when an obstacle's trigger starts to overlap.
        body->size = {0.6f, 1.0f, 0.6f};
        model = Child("Model", playerObject, {0, 0.5f, 0})->transform();
        engine::GameObject* stack = Child("HairStack", playerObject);
        hair = stack->AddComponent<HairManager>();
        colors = stack->AddComponent<HairColorController>();
        colors->hairMaterials = {hairMaterial};
        hair->gameSettings = settings;
        hair->singleStackRotation = 15;
        hair->singleHairTemplate = hairTemplate->root()->GetComponent<Hair>();
        // Piece k hangs k × 0.25 below the first: three pieces lie at 0, -0.25 and -0.5. The
        // player itself starts at y 0 whatever the count, and 0 gives an empty column.
        for (int k = 0; k < startPieces; ++k) {
            engine::GameObject* piece = Child(fmt::format("Hair{}", k), stack, {0, -settings->singleStackHeight * k, 0});
            piece->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
            hair->hairStack.emplace_back(piece->AddComponent<Hair>());
        }
        controller->gameSettings = settings;
        controller->modelTransform = model;
        // The boundaries are children of the group and not of the player; as its children they
        // would move along with it and never be reached.
        controller->rightBoundary = Child("RightBoundary", group, {2, 0, 0})->transform();
        controller->leftBoundary = Child("LeftBoundary", group, {-2, 0, 0})->transform();
        engine::GameObject* removed = Child("RemovedHairParent", group);
        removed->SetTag("RemovedHairParent");
        removedParent = removed->transform();
        engine::GameObject* manager = Child("ObstacleCollisionManager", group);
        collisions = manager->AddComponent<ObstacleCollisionManager>();
        collisions->gameSettings = settings;
        collisions->collisionCooldown = collisionCooldown;
        world.EndBuild({group});
    }

    engine::Transform* player() const { return playerObject->transform(); }

    /// A trigger obstacle or pickup at a world position.
    template <class T>
    T* Place(const std::string& name, engine::Vector3 at, engine::Vector3 size = {1, 1, 1}) {
        // The collider is a trigger and is in place before T is added. Fields that callers set on
        // the result, such as stackCount, are written after EndBuild but before the next tick.
        world.BeginBuild();
        engine::GameObject* go = world.CreateGameObject(name);
        go->transform()->SetPosition(at);
        auto* trigger = go->AddComponent<engine::BoxCollider>();
        trigger->isTrigger = true;
        trigger->size = size;
        T* t = go->AddComponent<T>();
        world.EndBuild({go});
        return t;
    }
    // The count goes into the object's name too, so two razors with equal counts share one name.
    Razor* PlaceRazor(int stackCount, engine::Vector3 at) {
        Razor* r = Place<Razor>(fmt::format("Razor{}", stackCount), at);
        r->stackCount = stackCount;
        return r;
    }
    /// A pickup whose material has this colour (materials shared per colour, as authored).
    CollectibleHair* PlacePickup(engine::Vector3 at, std::shared_ptr<engine::Material> material) {
        // Collider and component come from Place; the renderer is added to the finished object
        // afterwards. Passing one material to several pickups makes them share it.
        CollectibleHair* c = Place<CollectibleHair>("Pickup", at);
        auto* renderer = c->gameObject()->AddComponent<engine::MeshRenderer>();
        renderer->SetSharedMaterial(std::move(material));
        c->meshRenderer = renderer;
        return c;
    }
    // Makes a new material even for equal colours, so pickups meant to share one need a single
    // call and the same pointer.
    static std::shared_ptr<engine::Material> MaterialOf(engine::Color color, engine::Color emission) {
        auto m = std::make_shared<engine::Material>();
        m->color = color;
        m->emissionColor = emission;
        return m;
    }
    /// Sends pickups straight to the column, as touching them does.
    void Collect(int n) {
        // The pickups are put right on the player and are touched in the tick below, all in one
        // frame. The lift takes longer than that tick, so tests tick further before reading the
        // height: 4 added to 1 piece ends at 1.0.
        auto m = MaterialOf(engine::Color::Clear(), engine::Color::Clear());
        for (int i = 0; i < n; ++i) PlacePickup(player()->position(), m);
        Tick();
    }

    Pellora::Systems::Vibration::VibrationSystem* vibration() {
        return Orvo::GetSystem<Pellora::Systems::Vibration::VibrationSystem>();
    }
    // The cast is unchecked and relies on the test platform using NullHaptics.
    engine::NullHaptics& haptics() { return static_cast<engine::NullHaptics&>(platform().haptics()); }
    // Finds the text anywhere in a message, unlike the event log's Count, and counts an entry once
    // even if the text occurs in it twice.
    size_t LogCount(const std::string& text) const {
        size_t n = 0;
        for (auto& e : log.entries) n += e.message.find(text) != std::string::npos;
        return n;
    }
};

}  // namespace gameplay_tests
