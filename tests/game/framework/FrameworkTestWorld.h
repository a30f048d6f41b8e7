#pragma once
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/DataFolder.h"
#include "engine/platform/Platform.h"
#include "game/framework/AppSystem.h"
#include "game/framework/EventManager.h"
#include "game/framework/Orvo.h"
#include "game/framework/SaveSystem.h"
#include "support/TestWorld.h"

namespace framework_tests {

// A world whose data folder and preference store live in a fresh temporary folder, a fresh
// world for the framework's per-world state (a new run) and every log level passing.
struct FrameworkTestWorld : testing_support::TestWorld {
    std::string dataDir;
    bool ownsDataDir = true;

    /// `existingDataDir`: a folder of the caller's (a run that starts again in it); it stays.
    explicit FrameworkTestWorld(const std::string& existingDataDir = {}) {
        engine::Log::SetFilter(engine::LogType::Log);
        if (existingDataDir.empty()) {
            std::string pattern =
                (std::filesystem::temp_directory_path() / "pellora-framework-XXXXXX").string();
            dataDir = mkdtemp(pattern.data());
        } else {
            dataDir = existingDataDir;
            ownsDataDir = false;
        }
        engine::DataFolder::SetOverride(dataDir);
        ReopenPrefs();
    }
    ~FrameworkTestWorld() {
        engine::DataFolder::ClearOverride();
        if (!ownsDataDir) return;
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    /// The preference store as a new run finds it on disk.
    void ReopenPrefs() {
        platform().SetPrefs(std::make_unique<engine::PreferenceStore>(dataDir + "/prefs.json"));
    }
    engine::Platform& platform() { return engine::Platform::Of(world); }
    engine::PreferenceStore& prefs() { return platform().prefs(); }
    std::string savePath() const { return dataDir + "/Save.dat"; }

    /// The app service with authored settings; it initialises (and with it the save service)
    /// before this returns.
    Pellora::Systems::AppSystem* AddAppSystem(Pellora::Systems::DataFormat format = Pellora::Systems::DataFormat::JSON,
                                              engine::LogType filter = engine::LogType::Log) {
        auto settings = std::make_shared<Pellora::Systems::AppSettings>();
        settings->saveFormat = format;
        settings->vornLogType = filter;
        world.BeginBuild();
        engine::GameObject* go = world.CreateGameObject("AppSystem");
        auto* app = go->AddComponent<Pellora::Systems::AppSystem>();
        app->appSettings = settings;
        world.EndBuild({go});
        return app;
    }
    Pellora::Systems::SaveSystem* save() { return Pellora::Orvo::FindSystem<Pellora::Systems::SaveSystem>(); }
};

}  // namespace framework_tests
