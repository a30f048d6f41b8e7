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
#ifdef PELLORA_HAS_WEB
#include "app/WebRun.h"
#endif

using namespace engine;

namespace {

/// Loads the first scene of the build; false when the content cannot give one.
bool LoadFirstScene(World& world) {
    SceneLoader& loader = SceneLoader::Of(world);
    const auto& list = loader.BuildList();
    if (list.empty()) {
        std::fprintf(stderr, "pellora: the content's build.json lists no scene (content folder: %s)\n",
                     Content::Of(world).root().c_str());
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
    if (levels && levels->GetAllLevels()) {
        Pellora::Systems::Levels::AllLevels& list = *levels->GetAllLevels();
        for (size_t i = 0; i < list.Levels.size(); ++i)
            if (const std::string& levelId = list.IDAt(i, Content::Of(levels->world())); !levelId.empty())
                known += (known.empty() ? "" : ", ") + levelId;
    }
    std::fprintf(stderr, "pellora: --level %s: no level has this id; the level list has: %s\n", id.c_str(),
                 known.empty() ? "no levels" : known.c_str());
    return false;
}

#ifndef PELLORA_HAS_WEB
constexpr int kDefaultHeadlessFrames = 600;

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
#endif

// Everything of one run. On the web the run goes on after main returns (the browser calls each
// frame), so there it is made on the heap and kept for the page's life.
struct AppRun {
    pellora_app::Options options;
    World world;
    std::unique_ptr<Pellora::Autoplay::EventTrace> trace;
#ifdef PELLORA_HAS_DESKTOP
    std::unique_ptr<pellora_app::DesktopRun> desktop;
#endif
#ifdef PELLORA_HAS_WEB
    std::unique_ptr<pellora_app::WebRun> web;
#endif
    std::unique_ptr<pellora_app::Autoplay> player;
};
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
    auto run = std::make_unique<AppRun>();
    run->options = options;
    World& world = run->world;
    pellora_app::Options& opts = run->options;
    if (contentDir.empty() && !opts.showcase) {
        std::fprintf(stderr, "pellora: no content folder found; pass --content DIR\n");
        return 2;
    }
    if (!contentDir.empty()) Content::Of(world).SetRoot(contentDir);
    world.time().targetFrameRate = opts.fps;
    // Every event of the run, from the first scene's start-up on.
    if (opts.trace) run->trace = std::make_unique<Pellora::Autoplay::EventTrace>(world, std::cout);

    // The backends go in before the content, so that what the scene starts plays on them.
#if defined(PELLORA_HAS_WEB)
    run->web = pellora_app::WebRun::Open(world);
    if (!run->web) return 2;
#elif defined(PELLORA_HAS_DESKTOP)
    if (!opts.headless) run->desktop = pellora_app::DesktopRun::Open(world);
#else
    if (!opts.headless) std::fprintf(stderr, "pellora: built without the desktop backend; running headless\n");
#endif

    if (opts.autoplay || !opts.replay.empty() || !opts.record.empty()) {
        pellora_app::Autoplay::Settings s;
        s.bot = opts.autoplay;
        s.replayFile = opts.replay;
        s.recordFile = opts.record;
        s.levels = opts.levels;
        s.plan = opts.botPlan;
        s.printMemory = opts.stats;
        run->player = pellora_app::Autoplay::Create(world, s);
        if (!run->player) return 2;
        opts.player = run->player.get();
    }

    if (opts.showcase) pellora_app::BuildShowcase(world);
    else if (!LoadFirstScene(world)) return 2;
    if (!opts.level.empty() && !StartAtLevel(opts.level)) return 2;

#ifdef PELLORA_HAS_WEB
    run->web->Start(world, opts);
    run.release();  // lives on with the page
    return 0;
#else
#ifdef PELLORA_HAS_DESKTOP
    if (run->desktop) {
        int code = run->desktop->Run(world, opts);
        if (run->player) {
            int finish = run->player->Finish();
            if (code == 0) code = finish;
        }
        return code;
    }
#endif
    int code = RunHeadless(world, opts);
    if (run->player) {
        int finish = run->player->Finish();
        if (code == 0) code = finish;
    }
    return code;
#endif
}
