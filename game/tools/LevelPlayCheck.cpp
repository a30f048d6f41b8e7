/*
 * Starts the game from the build's first scene, then has the steering bot play the set entries of
 * the level list and turns poor outcomes into problems on the level's file. Run builds the world
 * and one LevelPlaythrough before the work is spread, so forked workers inherit both already past
 * start-up. A worker plays its share in that one world, one level after another. PlayLevel only
 * translates a PlayOutcome into report entries.
 */
#include "game/tools/LevelPlayCheck.h"

#include <fmt/format.h>

#include "engine/content/Content.h"
#include "engine/content/ContentPath.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Screen.h"
#include "game/flow/levels/AllLevels.h"
#include "game/flow/levels/LevelSystem.h"
#include "game/flow/states/GameStateSystem.h"
#include "game/framework/Orvo.h"
#include "game/tools/LevelPlaythrough.h"
#include "game/tools/SpreadWork.h"
#include "game/tools/ValidationWorld.h"

namespace Pellora::Tools {

using Pellora::Systems::Levels::LevelSystem;

namespace {
// The first scene of the build: the one the app starts with.
std::string FirstScene(const ValidationRun& run) {
    // Each test guards the access after it: indexing a const json with a missing key is undefined,
    // and get<std::string> throws on a non-string. An empty result makes Run return false.
    const ContentFile* build = run.Find("build.json");
    if (!build || !build->json.is_object() || !build->json.contains("scenes")) return {};
    const nlohmann::json& scenes = build->json["scenes"];
    if (!scenes.is_array() || scenes.empty() || !scenes[0].is_string()) return {};
    std::string path, why;
    if (!engine::ContentPath::Normalize(scenes[0].get<std::string>(), path, why)) return {};
    const ContentFile* file = run.Find(path);
    // The normalized path is returned, and only when it names a scene file among the run's files.
    return file && file->kind == ContentFileKind::Scene ? path : std::string();
}
}  // namespace

bool LevelPlayCheck::Run(ValidationRun& run) {
    std::string scenePath = FirstScene(run);
    if (scenePath.empty()) return false;
    ValidationWorld vw(run.contentDir, run.report, scenePath);
    engine::World& world = vw.world();
    // The portrait reference screen, as the UI is laid out for it.
    engine::Screen::Of(world).SetSize(1080, 1920);
    engine::Scene* scene = nullptr;
    // The assignment happens inside the guarded call, so a load that does not complete leaves
    // `scene` null for the test below.
    engine::World::Guard([&] { scene = engine::SceneLoader::Of(world).LoadScene(scenePath); });
    vw.KeepLogOpen();
    if (!scene) return false;
    world.SetActiveScene(scene);
    auto* levels = Orvo::FindSystem<LevelSystem>();
    if (!levels || !Orvo::FindSystem<Systems::GameStates::GameStateSystem>() || !levels->GetAllLevels())
        return false;
    std::shared_ptr<Systems::Levels::AllLevels> list = levels->allLeves;  // kept alive for the run

    // Built before the first tick: its constructor registers the handler that counts level loads,
    // and WaitForStartUp would miss a load that happened earlier.
    LevelPlaythrough play(world, LevelPlaythrough::Runner::SteeringBot);
    if (!play.WaitForStartUp()) {
        // Returns true although nothing was played, since a problem is reported here; 600 load
        // frames at 60 a second make the 10 s in the message.
        run.report.Add(scenePath, "/",
                       fmt::format("the game loads no level within {} s of starting: no level was played",
                                   LevelPlaythrough::kLoadFrames / 60));
        return true;
    }
    // The started game is shared out: each worker plays its levels in its own copy of it.
    SpreadOverWorkers(
        list->Levels.size(), run.report,
        [&](size_t i) {
            Systems::Levels::LevelReference& entry = list->Levels[i];
            if (!entry.IsSet()) return;  // the list check reports it
            // An entry without a path of its own is reported under the file of the list.
            std::string file = entry.path.empty() ? list->contentPath() : entry.path;
            vw.SetFile(file);
            // A level file that cannot be read would have the service go on with the next level:
            // the load reports the file, and nothing is played for it.
            if (!entry.Load(engine::Content::Of(world))) {
                vw.Flush();
                return;
            }
            PlayLevel(play, static_cast<int>(i), file, run.report);
            // Flushed within the work, as before the early return: a worker sends back only what
            // the report gained during work(i).
            vw.Flush();
        },
        [&] {
            // The started game's preferences move to the worker's own data folder with what they hold.
            engine::Platform& platform = engine::Platform::Of(world);
            // The worker's data folder is already set when this runs, so File gives a path inside
            // it. The file is written before the new store is made on it.
            std::string moved = engine::DataFolder::File(engine::PreferenceStore::kDefaultFileName);
            engine::AtomicFile::Write(moved, platform.prefs().Serialize(), nullptr);
            platform.SetPrefs(std::make_unique<engine::PreferenceStore>(moved));
        });
    return true;
}

void LevelPlayCheck::PlayLevel(LevelPlaythrough& play, int index, const std::string& file,
                               ValidationReport& report) {
    PlayOutcome o = play.Play(index);
    {
        switch (o.result) {
            // Also the outcome when Play finds no level service.
            case PlayOutcome::Result::NotLoaded:
                report.Add(
                    file, "/",
                    fmt::format("the level does not load within {} s: the steering bot could not play it",
                                LevelPlaythrough::kLoadFrames / 60));
                break;
            case PlayOutcome::Result::Failed:
                report.Add(
                    file, "/",
                    fmt::format(
                        "the steering bot loses all its hair at z = {:.1f} before the level end at z = "
                        "{:.1f} ({} cuts, {} pieces shaved, at most {} pieces): every level must be "
                        "winnable with hair left",
                        o.playerZ, o.levelEndZ, o.cuts, o.shaves, o.mostPieces));
                break;
            case PlayOutcome::Result::TimedOut:
                report.Add(file, "/",
                           fmt::format("the steering bot neither wins nor fails within {} s of play "
                                       "(stopped at z = {:.1f}, the level end is at z = {:.1f})",
                                       LevelPlaythrough::kPlayFrames / 60, o.playerZ, o.levelEndZ));
                break;
            case PlayOutcome::Result::Won:
                // piecesAtEnd starts at 0 and is set by ReachedLevelEndEvent alone, so a win
                // without that event is reported too.
                if (o.piecesAtEnd < 1)
                    report.Add(file, "/", "the steering bot reaches the level end without hair");
                break;
        }
    }
}

}  // namespace Pellora::Tools
