/*
 * Reports level progress to analytics and answers ad requests, driven by events rather than direct
 * calls. Initialize sends loading percentages around the registration of its handlers, and
 * DeInitialize removes them. A level load stores the level number that the later playing, won and
 * failed reports all use, so those three need a load before them. Ad requests get an answer only
 * when the static editor flag is on; that flag is shared by all instances and starts off.
 */
#include "game/publishing/FrameworkSystem.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "game/flow/levels/LevelSystem.h"
#include "game/framework/EventManager.h"
#include "game/framework/events/GameOpenLoadingEvents.h"
#include "game/framework/events/GameStateEvents.h"
#include "game/framework/events/LevelEvents.h"
#include "game/framework/events/PublishingEvents.h"
#include "game/ui/mainwindows/ToastMessageWindow.h"
#include "game/ui/windows/IWindowExtentions.h"
#include "game/ui/windows/WindowSystem.h"

ENGINE_REGISTER(Pellora::Systems::Publishing::FrameworkSystem)

namespace Pellora::Systems::Publishing {

using UI::GameOpenLoadings::SetGameOpenLoadingPercentageEvent;

void FrameworkSystem::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("editorAdIsReady", editorAdIsReady);
    v("_bannerAdUnits", _bannerAdUnits);
    v("_interstitialAdUnits", _interstitialAdUnits);
    v("_rewardedVideoAdUnits", _rewardedVideoAdUnits);
    v("_rewardedRichMediaAdUnits", _rewardedRichMediaAdUnits);
    v("interstitialFrequency", interstitialFrequency);
    v("interstitialStartLevel", interstitialStartLevel);
}

void FrameworkSystem::Initialize() {
    // The percentages rise through 25, 40, 60 and 80 and stop there; nothing here brings the bar
    // to 100.
    EventManager::Send(SetGameOpenLoadingPercentageEvent::Create(25));
    BaseSystem::Initialize();
    lastTimeInterstitialShown = static_cast<float>(world().time().time);
    EventManager::Send(SetGameOpenLoadingPercentageEvent::Create(40));
    EventManager::Send(SetGameOpenLoadingPercentageEvent::Create(60));
    RegisterHandlers();
    EventManager::Send(SetGameOpenLoadingPercentageEvent::Create(80));
}

void FrameworkSystem::DeInitialize() {
    BaseSystem::DeInitialize();
    UnregisterHandlers();
}

// Each handler listed here needs its twin in UnregisterHandlers, or the event manager would keep a
// handler bound to this object after DeInitialize.
void FrameworkSystem::RegisterHandlers() {
    EventManager::RegisterHandler(HandlerOf<&FrameworkSystem::OnLevelLoaded>(this));
    EventManager::RegisterHandler(HandlerOf<&FrameworkSystem::OnGameWon>(this));
    EventManager::RegisterHandler(HandlerOf<&FrameworkSystem::OnGamePlaying>(this));
    EventManager::RegisterHandler(HandlerOf<&FrameworkSystem::OnGameFailed>(this));
    EventManager::RegisterHandler(HandlerOf<&FrameworkSystem::OnShowInterstitialAd>(this));
    EventManager::RegisterHandler(HandlerOf<&FrameworkSystem::OnShowRewardedVideo>(this));
    EventManager::RegisterHandler(HandlerOf<&FrameworkSystem::OnIsRewardedAdReady>(this));
}

void FrameworkSystem::UnregisterHandlers() {
    EventManager::UnregisterHandler(HandlerOf<&FrameworkSystem::OnLevelLoaded>(this));
    EventManager::UnregisterHandler(HandlerOf<&FrameworkSystem::OnGameWon>(this));
    EventManager::UnregisterHandler(HandlerOf<&FrameworkSystem::OnGamePlaying>(this));
    EventManager::UnregisterHandler(HandlerOf<&FrameworkSystem::OnGameFailed>(this));
    EventManager::UnregisterHandler(HandlerOf<&FrameworkSystem::OnShowInterstitialAd>(this));
    EventManager::UnregisterHandler(HandlerOf<&FrameworkSystem::OnShowRewardedVideo>(this));
    EventManager::UnregisterHandler(HandlerOf<&FrameworkSystem::OnIsRewardedAdReady>(this));
}

void FrameworkSystem::OnLevelLoaded(const Levels::Events::LevelLoadedEvent&) {
    // Kept as a copy: if the level loads at 7 and the level service moves to 8 on the win,
    // LevelCompleted still receives 7.
    highestLevelNumber = Orvo::GetSystem<Levels::LevelSystem>()->HighestLevelNumber();
    // The sink is made now, with the level, rather than in the frame the level starts in.
    engine::Platform::Of(world()).analytics();
}

void FrameworkSystem::OnGamePlaying(const GameStates::Events::GamePlayingEvent&) {
    // A playing event that comes before any level load would report level 0.
    engine::Platform::Of(world()).analytics().LevelStarted(highestLevelNumber);
}

void FrameworkSystem::OnGameWon(const GameStates::Events::GameWonEvent&) {
    engine::Platform::Of(world()).analytics().LevelCompleted(highestLevelNumber);
}

void FrameworkSystem::OnGameFailed(const GameStates::Events::GameFailedEvent&) {
    engine::Platform::Of(world()).analytics().LevelFailed(highestLevelNumber);
}

void FrameworkSystem::OnShowInterstitialAd(const ShowInterstitialAdEvent&) {}

void FrameworkSystem::OnShowRewardedVideo(const ShowRewardedVideoEvent& e) {
    // The first call fetches the callback and the second runs it, so an unset callback is skipped.
    if (runsInEditor && e.OnEditorCallback()) e.OnEditorCallback()();
}

void FrameworkSystem::OnIsRewardedAdReady(const IsRewardedAdReadyEvent& e) {
    // Outside the editor the asker gets no answer at all, not a false, so it must not wait for the
    // callback.
    if (!runsInEditor) return;
    if (!editorAdIsReady) {
        auto* toast = Orvo::GetSystem<Windows::WindowSystem>()->ForceGet<Windows::MainUIWindows::ToastMessageWindow>();
        Windows::IWindowExtentions::Show(toast);
        // The toast is only a notice; the callback below still receives false afterwards.
        if (toast) toast->ShowPanel("Ad is not ready!");
    }
    if (e.OnRewardedVideoReadyCallback()) e.OnRewardedVideoReadyCallback()(editorAdIsReady);
}

}  // namespace Pellora::Systems::Publishing
