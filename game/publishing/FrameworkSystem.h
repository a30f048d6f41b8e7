#pragma once
#include <string>
#include <vector>

#include "game/framework/BaseSystem.h"

namespace Pellora::Systems::Levels::Events {
class LevelLoadedEvent;
}
namespace Pellora::Systems::GameStates::Events {
class GamePlayingEvent;
class GameWonEvent;
class GameFailedEvent;
}  // namespace Pellora::Systems::GameStates::Events

namespace Pellora::Systems::Publishing {

class ShowInterstitialAdEvent;
class ShowRewardedVideoEvent;
class IsRewardedAdReadyEvent;

// The glue to the publisher's platform: level reports to the analytics sink, the first ceilings
// of the app-open loading bar, and the receiver of ad requests. The game shows no ads: on a device
// an ad request does nothing and calls nothing back; in the development editor a rewarded video
// answers through its editor callback and the readiness question is answered at once.
//
// The level number reported is the one captured when the level loaded, so a completion reports
// the level that was played even though the level service advances on the same won event.
class FrameworkSystem : public BaseSystem<FrameworkSystem> {
    ENGINE_OBJECT(FrameworkSystem, BaseSystem<FrameworkSystem>, "Pellora.Systems.Publishing.FrameworkSystem")
public:
    void Describe(engine::FieldVisitor& v) override;
    void Initialize() override;
    void DeInitialize() override;

    /// The app runs inside the development editor (the app's --editor flag); off on a device.
    static void SetIsEditor(bool isEditor) { runsInEditor = isEditor; }
    static bool IsEditor() { return runsInEditor; }

    /// The level service's highest level number at the last level load; 0 before any.
    int HighestLevelNumber() const { return highestLevelNumber; }

    /// Editor only: the answer to IsRewardedAdReadyEvent.
    bool editorAdIsReady = true;

    // Ad settings of the publisher; nothing in the game reads them.
    std::vector<std::string> _bannerAdUnits{""};
    std::vector<std::string> _interstitialAdUnits{""};
    std::vector<std::string> _rewardedVideoAdUnits{""};
    std::vector<std::string> _rewardedRichMediaAdUnits{""};
    int interstitialFrequency = 30;
    int interstitialStartLevel = 2;

private:
    void RegisterHandlers();
    void UnregisterHandlers();
    void OnLevelLoaded(const Levels::Events::LevelLoadedEvent& e);
    void OnGamePlaying(const GameStates::Events::GamePlayingEvent& e);
    void OnGameWon(const GameStates::Events::GameWonEvent& e);
    void OnGameFailed(const GameStates::Events::GameFailedEvent& e);
    void OnShowInterstitialAd(const ShowInterstitialAdEvent& e);
    void OnShowRewardedVideo(const ShowRewardedVideoEvent& e);
    void OnIsRewardedAdReady(const IsRewardedAdReadyEvent& e);

    static inline bool runsInEditor = false;
    int highestLevelNumber = 0;
    float lastTimeInterstitialShown = 0;
};

}  // namespace Pellora::Systems::Publishing
