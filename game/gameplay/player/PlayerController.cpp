/*
 * Moves the player by two routes: direct position writes and tweens. While isRunning holds, Update
 * writes the forward step, and drag callbacks write the sideways one if canMove is set; height
 * changes, model hops and the level end are left to tweens. Start must run first, because it finds
 * the player and records the two original positions from which later heights are computed. Hops
 * move only the child model, in local space, so they can overlap a rise or drop of the player
 * itself. The movers do nothing without a player or gameSettings.
 */
#include "game/gameplay/player/PlayerController.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "game/framework/EventManager.h"
#include "game/framework/Orvo.h"
#include "game/framework/events/GamePlayEvents.h"
#include "game/framework/events/GameStateEvents.h"
#include "game/framework/events/InputEvents.h"
#include "game/gameplay/AuthoredEase.h"
#include "game/gameplay/TagManager.h"
#include "game/input/InputSystem.h"
#include "game/ui/mainwindows/GamePlayWindow.h"
#include "game/ui/windows/WindowSystem.h"

ENGINE_REGISTER(Pellora::GamePlay::PlayerController)

namespace Pellora::GamePlay {

using engine::TweenManager;
using engine::Vector3;
using Events::LevelEndCameraReadyEvent;
using Events::MovePlayerVerticalEvent;
using Events::ReachedLevelEndEvent;
using Events::ShaveHairEvent;
using Systems::GameStates::Events::GameFailedEvent;
using Systems::Input::FirstInputEvent;
using Systems::Input::InputSystem;

void PlayerController::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("gameSettings", gameSettings);
    v("modelTransform", modelTransform);
    v("rightBoundary", rightBoundary);
    v("leftBoundary", leftBoundary);
    v("StackUpCurve", StackUpCurve);
    v("StackDownCurve", StackDownCurve);
    v("modelHopCurve", modelHopCurve);
    v("modelHopOnCutCurve", modelHopOnCutCurve);
}

void PlayerController::OnEnable() {
    EventManager::RegisterHandler(HandlerOf<&PlayerController::OnFirstInputGiven>(this));
    EventManager::RegisterHandler(HandlerOf<&PlayerController::OnMovePlayerVertical>(this));
    EventManager::RegisterHandler(HandlerOf<&PlayerController::OnShaveHair>(this));
    EventManager::RegisterHandler(HandlerOf<&PlayerController::OnReachedLevelEnd>(this));
    EventManager::RegisterHandler(HandlerOf<&PlayerController::OnLevelEndCameraReady>(this));
    EventManager::RegisterHandler(HandlerOf<&PlayerController::OnGameFailed>(this));
}

void PlayerController::OnDisable() {
    EventManager::UnregisterHandler(HandlerOf<&PlayerController::OnFirstInputGiven>(this));
    EventManager::UnregisterHandler(HandlerOf<&PlayerController::OnMovePlayerVertical>(this));
    EventManager::UnregisterHandler(HandlerOf<&PlayerController::OnShaveHair>(this));
    EventManager::UnregisterHandler(HandlerOf<&PlayerController::OnReachedLevelEnd>(this));
    EventManager::UnregisterHandler(HandlerOf<&PlayerController::OnLevelEndCameraReady>(this));
    EventManager::UnregisterHandler(HandlerOf<&PlayerController::OnGameFailed>(this));
}

// The order matters. RegisterInputs does nothing until inputSystem is set, and both original
// positions have to be read before a tween or hop displaces the objects. The window width is read
// once here, so a later resize does not change how drags are scaled.
void PlayerController::Start() {
    inputSystem = Orvo::GetSystem<InputSystem>();
    windowWidth = ReadWindowWidth();
    player = GetComponent<::Player>();
    if (!player) engine::Log::Errorf("PlayerController on '{}': no Player component on the object; it will not move", gameObject()->name());
    if (modelTransform) modelOriginalPosition = modelTransform->localPosition();
    playerOriginalPosition = transform()->position();
    if (!gameSettings) engine::Log::Errorf("PlayerController on '{}': no gameSettings; it stands still", gameObject()->name());
    RegisterInputs();
}

// A level restarted during a run destroys the player without a level end or a failure.
void PlayerController::OnDestroy() { UnregisterInputs(); }

float PlayerController::ReadWindowWidth() {
    using Systems::Windows::WindowSystem;
    using Systems::Windows::MainUIWindows::GamePlayWindow;
    auto* windows = Orvo::GetSystem<WindowSystem>();
    auto* window = windows ? windows->ForceGet<GamePlayWindow>() : nullptr;
    float width = window && window->RectTransform() ? window->RectTransform()->rect().width : 0;
    // SideStep divides by this width, so zero must not get through. The negated comparison also
    // rejects NaN, which a plain width <= 0 would let pass; infinity needs its own test.
    if (!(width > 0) || !std::isfinite(width)) {
        engine::Log::Warningf("PlayerController: the in-game window has no width ({}); drags are measured against {} pixels",
                              width, FALLBACK_WINDOW_WIDTH);
        return FALLBACK_WINDOW_WIDTH;
    }
    return width;
}

void PlayerController::Update() {
    if (isRunning) Run();
}

engine::Transform* PlayerController::PlayerTransform() const { return player ? player->transform() : nullptr; }

void PlayerController::Run() {
    engine::Transform* t = PlayerTransform();
    // The step is speed times frame time: at a RunSpeed of 5 and a 0.02 s frame the player
    // advances 0.1 along z. x and y are written back as read, so slides and height tweens keep
    // their effect.
    if (!t || !gameSettings) return;
    // Transform::Translate, through the parent's pose kept from frame to frame.
    runPose.SetPosition(*t, t->position() + Vector3{0, 0, 1} * (gameSettings->RunSpeed() * engine::Time::deltaTime()));
}

void PlayerController::RegisterInputs() {
    // The flag keeps a repeated call from adding the listeners twice. It stays false when there is
    // no input system, so a later call can still register.
    if (inputsRegistered || !inputSystem) return;
    inputSystem->OnPanBegan.AddListener(this, &PlayerController::InputSystem_OnPanBegan);
    inputSystem->OnPanExecuting.AddListener(this, &PlayerController::InputSystem_OnPanExecuting);
    inputSystem->OnPanEnded.AddListener(this, &PlayerController::InputSystem_OnPanEnded);
    inputSystem->OnDown.AddListener(this, &PlayerController::InputSystem_OnDown);
    inputSystem->OnUp.AddListener(this, &PlayerController::InputSystem_OnUp);
    inputsRegistered = true;
}

// Level end, failure and destruction all lead here, often one after another, so the flag turns the
// later calls into no-ops. It is cleared even when the input system is already gone, as there is
// then nothing to remove the listeners from.
void PlayerController::UnregisterInputs() {
    if (!inputsRegistered) return;
    inputsRegistered = false;
    if (!inputSystem) return;
    inputSystem->OnPanBegan.RemoveListener(this, &PlayerController::InputSystem_OnPanBegan);
    inputSystem->OnPanExecuting.RemoveListener(this, &PlayerController::InputSystem_OnPanExecuting);
    inputSystem->OnPanEnded.RemoveListener(this, &PlayerController::InputSystem_OnPanEnded);
    inputSystem->OnDown.RemoveListener(this, &PlayerController::InputSystem_OnDown);
    inputSystem->OnUp.RemoveListener(this, &PlayerController::InputSystem_OnUp);
}

void PlayerController::InputSystem_OnPanBegan(engine::Vector2 dragVector) { SideStep(dragVector); }
void PlayerController::InputSystem_OnPanExecuting(engine::Vector2 dragVector) { SideStep(dragVector); }
void PlayerController::InputSystem_OnPanEnded(engine::Vector2) {}
// canMove gates sideways movement only; the forward run goes on after the touch is released.
void PlayerController::InputSystem_OnDown() { canMove = true; }
void PlayerController::InputSystem_OnUp() { canMove = false; }

// Splits the drag into a direction and a fraction of the window width: x = -270 on a 1080 wide
// window means left with a factor of 0.25. A drag of zero counts as right, but its factor of 0
// moves nothing.
void PlayerController::SideStep(engine::Vector2 dragVector) {
    Vector3 direction = dragVector.x >= 0 ? Vector3{1, 0, 0} : Vector3{-1, 0, 0};
    MovePlayerHorizontal(direction, std::abs(dragVector.x) / windowWidth);
}

void PlayerController::MovePlayerHorizontal(Vector3 moveDirection, float dragFactor) {
    engine::Transform* t = PlayerTransform();
    if (!canMove || !t || !gameSettings) return;
    float step = gameSettings->SlideSpeed() * engine::Time::deltaTime() * dragFactor;
    Vector3 p = t->position();
    float newX = p.x + moveDirection.x * step;
    // A step past a boundary is dropped whole, not clamped.
    if (rightBoundary && newX > rightBoundary->position().x) return;
    // A boundary that is not set leaves its side open. With the left one at x = -2, a player at
    // -1.8 taking a step of 0.5 would land on -2.3, so it stays at -1.8.
    if (leftBoundary && newX < leftBoundary->position().x) return;
    t->SetPosition({newX, p.y + moveDirection.y * step, p.z + moveDirection.z * step});
}

void PlayerController::OnFirstInputGiven(const FirstInputEvent&) { isRunning = true; }

void PlayerController::OnMovePlayerVertical(const MovePlayerVerticalEvent& e) {
    if (e.MoveDown) MoveDown(e.StackCount);
    else MoveUp(e.StackCount, e.TotalStackCount);
}

void PlayerController::OnShaveHair(const ShaveHairEvent& e) { ShaveDown(e.ShaveRate); }

void PlayerController::OnReachedLevelEnd(const ReachedLevelEndEvent& e) {
    // Running has to stop before the platform tween starts, or Run would keep writing the position
    // that the tween is moving.
    isRunning = false;
    UnregisterInputs();
    MoveToLevelEndPlatform(e.HairStackCount);
}

void PlayerController::OnLevelEndCameraReady(const LevelEndCameraReadyEvent&) { LevelEndRotate(); }

void PlayerController::OnGameFailed(const GameFailedEvent&) {
    isRunning = false;
    UnregisterInputs();
}

// The lift is absolute: with N pieces the player stands N - 1 piece heights above its start.
void PlayerController::MoveUp(int /*stackCount*/, int totalStackCount) {
    engine::Transform* t = PlayerTransform();
    if (!t || !gameSettings) return;
    // Starting at 0.5 with pieces 0.2 high, a total of 4 gives 0.5 + 0.2 * 3 = 1.1. Working from
    // the start height means that repeated pickups do not accumulate error.
    float y = playerOriginalPosition.y + gameSettings->SingleStackHeight() * static_cast<float>(totalStackCount - 1);
    engine::Ref<PlayerController> self(this);
    engine::Tween tween = TweenManager::Current().MoveY(t, y, 0.05f);
    // The hop waits for the lift to complete, and the callback checks self because the controller
    // may be gone by then. The tween carries the player as its id while hops carry the model,
    // which keeps the kill in Hop aimed at hops.
    AuthoredEase(tween, StackUpCurve).SetId(player.get()).OnComplete([self] {
        if (self) self->HopModel();
    });
}

// The drop is relative to where the player stands when the cut is reported.
void PlayerController::MoveDown(int stackCount) {
    engine::Transform* t = PlayerTransform();
    if (!t || !gameSettings) return;
    // The target is fixed now, before the 0.2 s delay set below: a player at 1.1 losing 2 pieces
    // of 0.2 goes to 0.7.
    float y = t->position().y - gameSettings->SingleStackHeight() * static_cast<float>(stackCount);
    engine::Tween tween = TweenManager::Current().MoveY(t, y, gameSettings->HairDropDuration());
    AuthoredEase(tween, StackDownCurve).SetId(player.get()).SetDelay(0.2f);
    HopModelOnCut();
}

void PlayerController::ShaveDown(float shaveRate) {
    engine::Transform* t = PlayerTransform();
    if (!t || !gameSettings) return;
    // The rate is a divisor below, so zero and negative values are refused, and the negated
    // comparison refuses NaN as well.
    if (!(shaveRate > 0)) {
        engine::Log::Errorf("PlayerController: a shave at rate {} cannot be timed; the player stays where it is", shaveRate);
        return;
    }
    float y = t->position().y;
    HopModelOnShave();
    // The rate reads as pieces per second: at 4, one piece height is lost in 0.25 s.
    TweenManager::Current().MoveY(t, y - gameSettings->SingleStackHeight(), 1.0f / shaveRate);
}

// Shared by the three kinds of hop. localY is an absolute local height, which callers build from
// modelOriginalPosition, and the kill callback restores that same position, so an interrupted hop
// leaves no offset for the next one to inherit.
void PlayerController::Hop(float localY, float duration, const engine::AnimationCurve& curve, float delay) {
    if (!modelTransform) return;
    engine::Transform* model = modelTransform.get();
    TweenManager& tweens = TweenManager::Current();
    // The kill runs the previous hop's reset first.
    tweens.Kill(model);
    engine::Ref<PlayerController> self(this);
    engine::Tween tween = tweens.MoveLocalY(model, localY, duration);
    AuthoredEase(tween, curve).SetId(model).OnKill([self] {
        if (self && self->modelTransform) self->modelTransform->SetLocalPosition(self->modelOriginalPosition);
    });
    if (delay > 0) tween.SetDelay(delay);
}

void PlayerController::HopModel() {
    if (!gameSettings) return;
    Hop(modelOriginalPosition.y + gameSettings->PlayerModelHopFactor(), 0.15f, modelHopCurve, 0);
}

void PlayerController::HopModelOnShave() {
    if (!gameSettings) return;
    // Three times the rise of HopModel in the same 0.15 s: a factor of 0.1 lifts the model by 0.3
    // instead of 0.1.
    Hop(modelOriginalPosition.y + 3 * gameSettings->PlayerModelHopFactor(), 0.15f, modelHopCurve, 0);
}

void PlayerController::HopModelOnCut() {
    if (!gameSettings) return;
    float d = gameSettings->HairDropDuration();
    // Timed against the drop in MoveDown, which waits 0.2 s and then lasts d. With d = 0.4 the
    // drop runs from 0.2 to 0.6 s, and the hop starts at 0.5 * 0.4 + 0.2 = 0.4 s, halfway down,
    // and lasts 0.8 s.
    Hop(modelOriginalPosition.y + 5 * gameSettings->HairDropOffset(), 2 * d, modelHopOnCutCurve, 0.5f * d + 0.2f);
}

// The platform height subtracts one world unit, not one piece height.
void PlayerController::MoveToLevelEndPlatform(int stackCount) {
    engine::Transform* t = PlayerTransform();
    if (!t || !gameSettings) return;
    engine::GameObject* platform = world().FindWithTag(TagManager::LevelEndPlatformTag);
    if (!platform) {
        engine::Log::Errorf("PlayerController: no object tagged \"{}\" in the level; the player stays where it is",
                            TagManager::LevelEndPlatformTag);
        return;
    }
    Vector3 p = platform->transform()->position();
    // Only x and z come from the platform; its own height plays no part. Starting at 0.5 with 10
    // pieces of 0.2, the player ends at 0.5 + 2 - 1 = 1.5.
    float y = playerOriginalPosition.y + gameSettings->SingleStackHeight() * static_cast<float>(stackCount) - 1;
    TweenManager::Current().Move(t, {p.x, y, p.z}, 0.3f).SetId(player.get());
}

void PlayerController::LevelEndRotate() {
    if (!player || !modelTransform || !gameSettings) return;
    // A factor of 2 asks for 720 degrees about y. Only the model turns, so the player's own
    // rotation is untouched.
    TweenManager::Current()
        .Rotate(modelTransform.get(), {0, 360 * gameSettings->LevelEndRotateFactor(), 0},
                gameSettings->LevelEndDownDuration(), engine::RotateMode::FullTurn)
        .SetDelay(gameSettings->LevelEndDelay());
}

}  // namespace Pellora::GamePlay
