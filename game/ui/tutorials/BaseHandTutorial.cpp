/*
 * Runs a hand tutorial window from fade-in to its return to the pool. When appearing completes,
 * the canvas group fades in and PlayAnimation starts the hand's movement. The first input while
 * the window is visible stops everything, starts the disappearance and starts the game; a fade-out
 * then leads to ReturnToPool. Both fades carry one tag, so KillTaggedTweens can stop whichever is
 * running.
 */
#include "game/ui/tutorials/BaseHandTutorial.h"

#include "engine/pool/ObjectPool.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UITweens.h"
#include "game/flow/states/GameStateSystem.h"
#include "game/framework/EventManager.h"
#include "game/framework/events/InputEvents.h"
#include "game/framework/events/LevelEvents.h"
#include "game/framework/events/TutorialEvents.h"

namespace Pellora::Systems::Tutorial {

using Input::FirstInputEvent;
using Levels::Events::LevelLoadedEvent;
using Levels::Events::LevelUnloadedEvent;

void BaseHandTutorial::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("handImage", handImage);
    v("handRectTransform", handRectTransform);
    v("textRectTransform", textRectTransform);
    v("text", text);
    v("duration", duration);
    v("delayBetweenLoops", delayBetweenLoops);
    v("ease", ease);
}

// The hand's own transform serves as the tag, so killing by it leaves the tweens of other
// tutorials alone.
engine::TweenId BaseHandTutorial::Tag() const { return engine::TweenId(handRectTransform.get()); }

void BaseHandTutorial::KillTaggedTweens() {
    // Without a hand the tag would be built from null, the same for every tutorial that lacks one.
    if (handRectTransform) engine::TweenManager::Current().Kill(Tag());
}

void BaseHandTutorial::Initialize() {
    BaseWindow::Initialize();
    if (!handRectTransform || !handImage)
        engine::Log::Errorf("Hand tutorial '{}' ({}): handRectTransform or handImage is not set; the hand does not move",
                            gameObject()->name(), Type().fullName);
    SetDefaults();
    EventManager::RegisterHandler(HandlerOf<&BaseHandTutorial::OnLevelLoaded>(this));
    EventManager::RegisterHandler(HandlerOf<&BaseHandTutorial::OnLevelUnloaded>(this));
}

// OnFirstInput may still be registered if the window goes away before any input, so it is removed
// here along with the two level handlers.
void BaseHandTutorial::OnDestroy() {
    BaseWindow::OnDestroy();
    EventManager::UnregisterHandler(HandlerOf<&BaseHandTutorial::OnLevelLoaded>(this));
    EventManager::UnregisterHandler(HandlerOf<&BaseHandTutorial::OnLevelUnloaded>(this));
    EventManager::UnregisterHandler(HandlerOf<&BaseHandTutorial::OnFirstInput>(this));
}

// Alpha zero is the state from which the fade-in starts.
void BaseHandTutorial::SetDefaults() {
    if (engine::CanvasGroup* group = CanvasGroup()) group->alpha = 0;
}

// A pooled copy may have been used before, so leftover tweens are stopped and it starts out
// invisible.
void BaseHandTutorial::OnSpawned() {
    KillTaggedTweens();
    SetDefaults();
}

void BaseHandTutorial::OnDespawned() {
    KillTaggedTweens();
    SetDefaults();
}

void BaseHandTutorial::OnPointerDown(const engine::PointerEventData&) {}

void BaseHandTutorial::OnLevelLoaded(const LevelLoadedEvent&) {
    EventManager::RegisterHandler(HandlerOf<&BaseHandTutorial::OnFirstInput>(this));
}

void BaseHandTutorial::OnLevelUnloaded(const LevelUnloadedEvent&) {
    EventManager::UnregisterHandler(HandlerOf<&BaseHandTutorial::OnFirstInput>(this));
}

// OnFirstInput unregisters itself once it has acted, so each new appearance has to register it
// again.
void BaseHandTutorial::OnPreAppear() {
    BaseWindow::OnPreAppear();
    EventManager::RegisterHandler(HandlerOf<&BaseHandTutorial::OnFirstInput>(this));
}

void BaseHandTutorial::OnAppearingComplete() {
    EventManager::Send(TutorialAppearingCompletedEvent::Create());
    engine::CanvasGroup* group = CanvasGroup();
    if (!group) return;
    // The animation waits for the end of the fade, so the hand does not move while still half
    // transparent.
    engine::ui::FadeAlpha(group, 1, FADE_DURATION).SetId(Tag()).OnComplete([this] { PlayAnimation(true, false); });
}

// Stopping the routines first drops a loop that is still waiting, so two loops cannot overlap. It
// stops this component's other routines too.
void BaseHandTutorial::PlayAnimation(bool isFirst, bool delay) {
    StopAllRoutines();
    StartRoutine(PlayAnimationAfter(delay ? delayBetweenLoops : 0, isFirst));
}

engine::Routine BaseHandTutorial::PlayAnimationAfter(float seconds, bool isFirst) {
    co_await engine::Wait::Seconds(seconds);
    PlayTutorialAnimation(isFirst);
}

void BaseHandTutorial::OnFirstInput(const FirstInputEvent&) {
    // Returning here keeps the handler registered, so input that arrives before the window is
    // visible does not use up the tutorial.
    if (!IsVisible()) return;
    // Routines stop before the tweens are killed, so that no waiting loop can start the animation
    // again afterwards.
    StopAllRoutines();
    KillTaggedTweens();
    Disappear(std::nullopt, std::nullopt, false);
    Orvo::GetSystem<GameStates::GameStateSystem>()->StartGame();
    EventManager::UnregisterHandler(HandlerOf<&BaseHandTutorial::OnFirstInput>(this));
}

void BaseHandTutorial::OnDisappearingComplete() {
    // A fade-in may still be running when the window closes early; left alive, it would compete
    // with the fade-out for the same alpha.
    KillTaggedTweens();
    engine::CanvasGroup* group = CanvasGroup();
    // With no group to fade, the window goes back at once.
    if (!group) {
        ReturnToPool();
        return;
    }
    engine::ui::FadeAlpha(group, 0, FADE_DURATION).SetId(Tag()).OnComplete([this] { ReturnToPool(); });
}

void BaseHandTutorial::ReturnToPool() {
    SetDefaults();
    engine::ObjectPool& pool = world().Module<engine::ObjectPool>();
    if (pool.IsSpawned(gameObject()))
        pool.Despawn(gameObject());
    else
        gameObject()->SetActive(false);  // placed by hand, not from the pool: out of sight all the same
}

}  // namespace Pellora::Systems::Tutorial
