#pragma once
#include <fmt/format.h>

#include "engine/core/Component.h"
#include "engine/core/Error.h"
#include "engine/core/Fields.h"
#include "engine/core/Fresh.h"
#include "engine/routine/Routine.h"
#include "game/flow/levels/ILevel.h"
#include "game/flow/levels/LevelSystem.h"
#include "game/flow/levels/controllers/ILevelController.h"
#include "game/flow/levels/controllers/LevelControllerFirstOpen.h"
#include "game/flow/scenes/SceneReference.h"
#include "game/flow/scenes/SceneSystem.h"
#include "game/framework/AppSystem.h"
#include "game/framework/Orvo.h"
#include "game/ui/windows/ILoadingApperable.h"
#include "game/ui/windows/LoadingWindow.h"
#include "game/ui/windows/WindowSystem.h"

namespace Pellora::Systems::Levels {

// The one load sequence of every level controller, for levels of asset class T:
//  1. the cover fades in (not on its class's first load of the run) and the routine waits for it;
//  2. the previous controller (maybe this one) removes what it spawned;
//  3. memory is cleaned;  4. LevelUnloadedEvent;
//  5. the scene service reloads the game scene into slot 0, then calls back:
//  6. this controller spawns the level;  7. LevelLoadedEvent;  8. the cover fades out.
// Loads started while one runs are not refused; both run. Step 1 ends only with the cover fully
// shown, and a load that another one followed (even one started by its own LevelLoadedEvent)
// leaves step 8 to that one, so the level in between is never removed in view.
template <class T>
class BaseLevelController : public engine::Component, public Windows::ILoadingApperable, public ILevelController {
    ENGINE_OBJECT(BaseLevelController, engine::Component, "Pellora.Systems.Levels.BaseLevelController")
public:
    BaseLevelController() = default;
    void Describe(engine::FieldVisitor& v) override {
        Super::Describe(v);
        v("sceneReference", sceneReference_);
    }
    void Awake() override { Initialize(); }

    engine::Routine AppearLoadingWindow(Windows::LoadingWindow* loadingWindow, Windows::LoadingType loadingType) final {
        return ILoadingApperable::AppearLoadingWindow(loadingWindow, loadingType);
    }
    engine::Routine DisappearLoadingWindow(Windows::LoadingWindow* loadingWindow,
                                           Windows::LoadingType loadingType) final {
        return ILoadingApperable::DisappearLoadingWindow(loadingWindow, loadingType);
    }

    /// Raises engine::Error for a level of another asset class; returns at once otherwise.
    void LoadLevel(ILevel* iLevel, ILevelController* iPreviousLevelController) final {
        T* level = nullptr;
        if (iLevel) {
            level = dynamic_cast<T*>(iLevel);
            if (!level) {
                auto* asObject = dynamic_cast<engine::Object*>(iLevel);
                throw engine::Error(fmt::format("{} loads levels of class {}; '{}' is a {}", Type().fullName,
                                                T::StaticType().fullName, asObject ? asObject->name() : "?",
                                                asObject ? asObject->Type().fullName : "level of another class"));
            }
        }
        currentLevel = level;
        Windows::LoadingType loadingType = Windows::LoadingType::InOnly;
        if (LevelControllerFirstOpen::IsSet(Type())) {
            loadingType = Windows::LoadingType::None;
            LevelControllerFirstOpen::Clear(Type());
        }
        int load = levelSystem()->BeginLoad();
        StartRoutine(LevelLoadRoutine(loadingType, LevelControllerRef(iPreviousLevelController), load));
    }

    /// Both wait one frame in the base.
    engine::Routine LoadLevelAssetsAndConfiguration() override { co_await engine::Wait::NextFrame(); }
    engine::Routine UnLoadLevelAssetsAndConfiguration() override { co_await engine::Wait::NextFrame(); }

    /// The scene service's callback once the game scene is in; `load` as BeginLoad gave it.
    void OnSceneLevelLoaded(int load) { StartRoutine(SceneLevelLoadedRoutine(load)); }

    /// The scene to load for this controller's levels.
    Scenes::SceneReference SceneReference() { return sceneReference(); }
    T* CurrentLevel() const { return currentLevel.get(); }

protected:
    virtual Scenes::SceneReference sceneReference() { return sceneReference_; }
    virtual void Initialize() {}

    Scenes::SceneSystem* sceneSystem() {
        if (!_sceneSystem) _sceneSystem = Orvo::GetSystem<Scenes::SceneSystem>();
        return _sceneSystem.get();
    }
    LevelSystem* levelSystem() {
        if (!_levelSystem) _levelSystem = Orvo::GetSystem<LevelSystem>();
        return _levelSystem.get();
    }
    static Windows::LoadingWindow* LoadingCover() {
        auto* windows = Orvo::GetSystem<Windows::WindowSystem>();
        return windows ? windows->ForceGet<Windows::LoadingWindow>() : nullptr;
    }

    engine::Fresh<engine::Ref<T>> currentLevel;
    Scenes::SceneReference sceneReference_;

private:
    engine::Routine LevelLoadRoutine(Windows::LoadingType loadingType, LevelControllerRef previous,
                                     int load) {
        engine::Ref<Windows::LoadingWindow> cover(LoadingCover());
        co_await AppearLoadingWindow(cover.get(), loadingType);
        if (previous) co_await previous->UnLoadLevelAssetsAndConfiguration();
        if (auto* app = Orvo::GetSystem<AppSystem>()) co_await app->CleanMemory();
        levelSystem()->LevelUnLoaded();
        engine::Ref<engine::Component> self(this);
        sceneSystem()->LoadScene(SceneReference().ScenePath(), 0, Windows::LoadingType::None,
                                 [self, this, load] {
                                     if (self) OnSceneLevelLoaded(load);
                                 });
    }

    engine::Routine SceneLevelLoadedRoutine(int load) {
        co_await LoadLevelAssetsAndConfiguration();
        levelSystem()->LevelLoaded(static_cast<ILevel*>(currentLevel.get()), std::any());
        if (levelSystem()->IsLatestLoad(load))
            StartRoutine(DisappearLoadingWindow(LoadingCover(), Windows::LoadingType::OutOnly));
    }

    engine::Fresh<engine::Ref<Scenes::SceneSystem>> _sceneSystem;
    engine::Fresh<engine::Ref<LevelSystem>> _levelSystem;
};

}  // namespace Pellora::Systems::Levels
