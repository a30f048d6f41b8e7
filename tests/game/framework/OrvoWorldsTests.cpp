#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "StandInServices.h"
#include "engine/platform/DataFolder.h"
#include "game/framework/AppSystem.h"
#include "game/framework/EventManager.h"
#include "game/framework/Orvo.h"
#include "game/framework/SaveSystem.h"
#include "game/framework/events/GamePlayEvents.h"
#include "support/TempDataFolder.h"
#include "support/TestWorld.h"

using namespace framework_tests;
using Pellora::EventManager;
using Pellora::Handler;
using Pellora::Orvo;
using Pellora::GamePlay::Events::CutHairEvent;

namespace {

int g_cuts = 0;

// Listens on the bus from its start to its end, as the game's services do.
template <class T>
struct Listening : Recording<T> {
    void Initialize() override {
        Recording<T>::Initialize();
        EventManager::RegisterHandler(Handler(this, &Listening::OnCut));
    }
    void DeInitialize() override {
        EventManager::UnregisterHandler(Handler(this, &Listening::OnCut));
        Recording<T>::DeInitialize();
    }
    void OnCut(const CutHairEvent&) { ++g_cuts; }
};
struct LeavingStandIn : Listening<LeavingStandIn> {
    ENGINE_OBJECT(LeavingStandIn, Listening<LeavingStandIn>, "Pellora.Tests.LeavingStandIn")
};
struct StayingStandIn : Listening<StayingStandIn> {
    ENGINE_OBJECT(StayingStandIn, Listening<StayingStandIn>, "Pellora.Tests.StayingStandIn")
};

// One world's run with a registry host: a service destroyed while the run goes on leaves the
// registry and the bus; another stays until the world quits.
void RunOneWorld(testing_support::TestWorld& w) {
    auto settings = std::make_shared<Pellora::Systems::AppSettings>();
    settings->vornLogType = engine::LogType::Log;  // warnings reach the capture
    w.world.BeginBuild();
    engine::GameObject* app = w.world.CreateGameObject("AppSystem");
    app->AddComponent<Pellora::Systems::AppSystem>()->appSettings = settings;
    w.world.EndBuild({app});
    w.world.CreateGameObject("Orvo")->AddComponent<Orvo>();
    ASSERT_TRUE(Orvo::HasInstance());
    LeavingStandIn* leaving = Orvo::GetSystem<LeavingStandIn>();
    ASSERT_NE(leaving, nullptr);
    ASSERT_NE(Orvo::GetSystem<StayingStandIn>(), nullptr);
    g_cuts = 0;
    EventManager::Send(CutHairEvent::Create(1));
    EXPECT_EQ(g_cuts, 2);

    Calls().clear();
    w.world.DestroyImmediate(leaving->gameObject());
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "LeavingStandIn.DeInitialize"), 1);
    EXPECT_FALSE(Orvo::IsRegistered<LeavingStandIn>());
    EventManager::Send(CutHairEvent::Create(1));
    EXPECT_EQ(g_cuts, 3);
    EXPECT_FALSE(w.log.Contains("without unregistering"));
    EXPECT_FALSE(w.log.Contains("already destroyed"));

    Calls().clear();
    w.world.Quit();
    EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "StayingStandIn.DeInitialize"), 0);
}

}  // namespace

// One world's shut-down is not carried into the next world made in the same process: its
// services unregister as the first world's did, and what the first left on the bus is not
// reported.
TEST(OrvoWorlds, AWorldMadeAfterOneQuitRunsLikeTheFirst) {
    testing_support::TempDataFolder data;
    engine::Log::SetFilter(engine::LogType::Log);
    for (const char* name : {"first world", "second world", "third world"}) {
        SCOPED_TRACE(name);
        testing_support::TestWorld w;
        RunOneWorld(w);
    }
}
