#include <cstdio>
#include <iostream>
#include <memory>

#include "app/Autoplay.h"
#include "app/FrameDriver.h"
#include "app/Options.h"
#include "app/SceneFailure.h"
#include "app/Showcase.h"
#include "engine/content/Content.h"
#include "engine/content/ContentPath.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/DataFolder.h"
#include "game/autoplay/EventTrace.h"
#include "game/flow/levels/LevelSystem.h"
#include "game/gameplay/GameSettings.h"
#include "game/publishing/FrameworkSystem.h"
#include "game/tools/ContentValidator.h"
#ifdef PELLORA_HAS_DESKTOP
#include "app/DesktopRun.h"
#endif

using namespace engine;

namespace {
constexpr int kDefaultHeadlessFrames = 600;

/// Loads the first scene of the build; false when the content cannot give one.
bool LoadFirstScene(World& world) {
    SceneLoader& loader = SceneLoader::Of(world);
    const auto& list = loader.BuildList();
    if (list.empty()) {
        std::fprintf(stderr, "pellora: the content's build.json lists no scene (content folder: %s)\n",
                     Content::Of(world).Root().c_str());
        return false;
    }
    Scene* scene = loader.LoadScene(list.front());
    if (!scene) {
        std::fprintf(stderr, "pellora: the first scene '%s' could not be loaded\n", list.front().c_str());
        return false;
    }
    world.SetActiveScene(scene);
    return true;
}

/// Before the first level loads (at the end of the first frame): the current level becomes the
/// one with this id. False, with the known ids, when the list has none.
bool StartAtLevel(const std::string& id) {
    using Pellora::Systems::Levels::LevelSystem;
    LevelSystem* levels = Pellora::Orvo::FindSystem<LevelSystem>();
    if (levels && levels->GetAllLevels()) {
        levels->SetCurrentLevelNumberViaID(id);
        if (levels->CurrentLevelNumber() >= 0) return true;
    }
    std::string known;
    if (levels && levels->GetAllLevels())
        for (const auto& level : levels->GetAllLevels()->Levels)
            if (level) known += (known.empty() ? "" : ", ") + level->ID();
    std::fprintf(stderr, "pellora: --level %s: no level has this id; the level list has: %s\n", id.c_str(),
                 known.empty() ? "no levels" : known.c_str());
    return false;
}

/// Fixed steps at the target rate, as fast as the machine goes.
int RunHeadless(World& world, const pellora_app::Options& options) {
    pellora_app::Options run = options;
    // A player other than a person plays until its levels are done.
    if (run.frames < 0 && !run.player) run.frames = kDefaultHeadlessFrames;
    pellora_app::FrameHost nothing;
    pellora_app::FrameDriver driver(world, run, nothing);
    while (driver.RunFrame(driver.FixedDelta())) {
    }
    driver.EndRun();
    if (driver.end() == pellora_app::RunEnd::SceneFailed) return 2;
    std::printf("pellora: ran %d frames headless\n", driver.frames());
    if (!options.screenshot.empty()) {
        std::fprintf(stderr, "pellora: no screenshot written to %s: there is no window\n", options.screenshot.c_str());
        return 1;
    }
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    pellora_app::Options options;
    if (auto code = pellora_app::ParseOptions(argc, argv, options)) return *code;
    pellora_app::InstallQuitSignals();

    if (!options.dataDir.empty()) DataFolder::SetOverride(options.dataDir);
    std::string contentDir = options.contentDir.empty() ? FindDefaultContentDir() : options.contentDir;
    if (options.validateContent) {
        if (contentDir.empty()) {
            std::fprintf(stderr, "pellora: no content folder found; pass --content DIR\n");
            return 2;
        }
        return Pellora::Tools::RunContentValidation(contentDir, std::cout);
    }
    Pellora::Systems::Publishing::FrameworkSystem::SetIsEditor(options.editor);
    Pellora::GamePlay::GameSettings::SetReloadOnChange(options.dev);
    World world;
    if (contentDir.empty() && !options.showcase) {
        std::fprintf(stderr, "pellora: no content folder found; pass --content DIR\n");
        return 2;
    }
    if (!contentDir.empty()) Content::Of(world).SetRoot(contentDir);
    world.time().targetFrameRate = options.fps;
    // Every event of the run, from the first scene's start-up on.
    std::unique_ptr<Pellora::Autoplay::EventTrace> trace;
    if (options.trace) trace = std::make_unique<Pellora::Autoplay::EventTrace>(world, std::cout);

#ifdef PELLORA_HAS_DESKTOP
    // The backends go in before the content, so that what the scene starts plays on them.
    std::unique_ptr<pellora_app::DesktopRun> desktop;
    if (!options.headless) desktop = pellora_app::DesktopRun::Open(world);
#else
    if (!options.headless) std::fprintf(stderr, "pellora: built without the desktop backend; running headless\n");
#endif

    std::unique_ptr<pellora_app::Autoplay> player;
    if (options.autoplay || !options.replay.empty() || !options.record.empty()) {
        pellora_app::Autoplay::Settings s;
        s.bot = options.autoplay;
        s.replayFile = options.replay;
        s.recordFile = options.record;
        s.levels = options.levels;
        s.plan = options.botPlan;
        s.printMemory = options.stats;
        player = pellora_app::Autoplay::Create(world, s);
        if (!player) return 2;
        options.player = player.get();
    }

    if (options.showcase) pellora_app::BuildShowcase(world);
    else if (!LoadFirstScene(world)) return 2;
    if (!options.level.empty() && !StartAtLevel(options.level)) return 2;

#ifdef PELLORA_HAS_DESKTOP
    if (desktop) {
        int code = desktop->Run(world, options);
        if (player) {
            int finish = player->Finish();
            if (code == 0) code = finish;
        }
        return code;
    }
#endif
    int code = RunHeadless(world, options);
    if (player) {
        int finish = player->Finish();
        if (code == 0) code = finish;
    }
    return code;
}
