#pragma once
#include <functional>
#include <string>

#include "../flow/FlowTestSupport.h"
#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"
#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "game/flow/levels/LevelSystem.h"
#include "game/flow/states/GameStateSystem.h"
#include "game/framework/FrameworkTestWorld.h"
#include "game/input/InputSystem.h"
#include "game/ui/windows/LoadingWindow.h"
#include "game/ui/windows/WindowSystem.h"

namespace e2e_tests {

// A run of the shipped content as the app starts it: the first scene of the build (the main
// scene) loaded at once and made active, a 1080 x 1920 screen, fixed 60 Hz frames, fresh saves.
struct GameRun {
    framework_tests::FrameworkTestWorld w;
    flow_tests::EventLog events;

    /// `contentRoot`: another content folder than the shipped one; `dataDir`: a data folder of the
    /// caller's instead of a fresh one (a run that starts again where an earlier one ended).
    explicit GameRun(const std::string& contentRoot = {}, const std::string& dataDir = {}) : w(dataDir) {
        if (!contentRoot.empty()) engine::Content::Of(w.world).SetRoot(contentRoot);
        engine::Screen::Of(w.world).SetSize(1080, 1920);
        engine::SceneLoader& loader = engine::SceneLoader::Of(w.world);
        engine::Scene* main = loader.LoadScene(loader.BuildList().front());
        if (main) w.world.SetActiveScene(main);
        // The main scene's app service applies the shipped log filter; the tests read every line.
        engine::Log::SetFilter(engine::LogType::Log);
    }
    engine::Scene* mainScene() const { return w.world.FindSceneByName("Main"); }

    void Tick(int frames = 1) { w.Tick(frames); }
    /// Ticks until the condition holds; false after `maxFrames`.
    bool TickUntil(const std::function<bool()>& condition, int maxFrames = 300) {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition()) return true;
            w.Tick();
        }
        return condition();
    }
    uint32_t frame() const { return w.world.time().frameCount; }

    Pellora::Systems::GameStates::GameStateSystem* states() {
        return Pellora::Orvo::FindSystem<Pellora::Systems::GameStates::GameStateSystem>();
    }
    Pellora::Systems::Levels::LevelSystem* levels() {
        return Pellora::Orvo::FindSystem<Pellora::Systems::Levels::LevelSystem>();
    }
    Pellora::Systems::Input::InputSystem* input() {
        return Pellora::Orvo::FindSystem<Pellora::Systems::Input::InputSystem>();
    }
    Pellora::Systems::Windows::WindowSystem* windows() {
        return Pellora::Orvo::FindSystem<Pellora::Systems::Windows::WindowSystem>();
    }
    Pellora::Systems::Windows::LoadingWindow* cover() {
        return w.world.FindObjectOfType<Pellora::Systems::Windows::LoadingWindow>(true);
    }
    float coverAlpha() {
        auto* c = cover();
        return c && c->CanvasGroup() ? c->CanvasGroup()->alpha : -1.0f;
    }
    /// Transparent and no longer fading.
    bool coverGone() {
        auto* c = cover();
        return c && !c->IsDisappearing() && !c->IsVisible() && coverAlpha() == 0.0f;
    }
    std::string currentLevelId() {
        auto* level = levels() ? levels()->CurrentLevel() : nullptr;
        return level ? level->ID() : std::string();
    }
    /// A touch in the middle of the screen, down now and up a frame later.
    void Tap() {
        engine::EventSystem::Of(w.world).InjectPointerDown(0, {540, 960});
        w.Tick();
        engine::EventSystem::Of(w.world).InjectPointerUp(0, {540, 960});
        w.Tick();
    }
    /// Errors and exceptions in the log, one per line.
    std::string Problems() const {
        std::string out;
        for (auto& e : w.log.entries)
            if (e.type == engine::LogType::Error || e.type == engine::LogType::Exception) out += e.message + "\n";
        return out;
    }
};

}  // namespace e2e_tests
