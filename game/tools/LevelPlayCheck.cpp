#include "game/tools/LevelPlayCheck.h"

#include <fmt/format.h>

#include "engine/content/ContentPath.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "game/flow/levels/AllLevels.h"
#include "game/flow/levels/LevelSystem.h"
#include "game/flow/states/GameStateSystem.h"
#include "game/framework/Orvo.h"
#include "game/tools/LevelPlaythrough.h"
#include "game/tools/ValidationWorld.h"

namespace Pellora::Tools {

using Pellora::Systems::Levels::LevelSystem;

namespace {
// The first scene of the build: the one the app starts with.
std::string FirstScene(const ValidationRun& run) {
    const ContentFile* build = run.Find("build.json");
    if (!build || !build->json.is_object() || !build->json.contains("scenes")) return {};
    const nlohmann::json& scenes = build->json["scenes"];
    if (!scenes.is_array() || scenes.empty() || !scenes[0].is_string()) return {};
    std::string path, why;
    if (!engine::ContentPath::Normalize(scenes[0].get<std::string>(), path, why)) return {};
    const ContentFile* file = run.Find(path);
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
    engine::World::Guard([&] { scene = engine::SceneLoader::Of(world).LoadScene(scenePath); });
    vw.KeepLogOpen();
    if (!scene) return false;
    world.SetActiveScene(scene);
    auto* levels = Orvo::FindSystem<LevelSystem>();
    if (!levels || !Orvo::FindSystem<Systems::GameStates::GameStateSystem>() || !levels->GetAllLevels())
        return false;
    std::shared_ptr<Systems::Levels::AllLevels> list = levels->allLeves;  // kept alive for the run

    LevelPlaythrough play(world, LevelPlaythrough::Runner::SteeringBot);
    if (!play.WaitForStartUp()) {
        run.report.Add(scenePath, "/",
                       fmt::format("the game loads no level within {} s of starting: no level was played",
                                   LevelPlaythrough::kLoadFrames / 60));
        return true;
    }
    for (size_t i = 0; i < list->Levels.size(); ++i) {
        const auto& level = list->Levels[i];
        if (!level) continue;  // the list check reports it
        std::string file = level->contentPath().empty() ? list->contentPath() : level->contentPath();
        vw.SetFile(file);
        PlayOutcome o = play.Play(static_cast<int>(i));
        switch (o.result) {
            case PlayOutcome::Result::NotLoaded:
                run.report.Add(
                    file, "/",
                    fmt::format("the level does not load within {} s: the steering bot could not play it",
                                LevelPlaythrough::kLoadFrames / 60));
                break;
            case PlayOutcome::Result::Failed:
                run.report.Add(
                    file, "/",
                    fmt::format(
                        "the steering bot loses all its hair at z = {:.1f} before the level end at z = "
                        "{:.1f} ({} cuts, {} pieces shaved, at most {} pieces): every level must be "
                        "winnable with hair left",
                        o.playerZ, o.levelEndZ, o.cuts, o.shaves, o.mostPieces));
                break;
            case PlayOutcome::Result::TimedOut:
                run.report.Add(file, "/",
                               fmt::format("the steering bot neither wins nor fails within {} s of play "
                                           "(stopped at z = {:.1f}, the level end is at z = {:.1f})",
                                           LevelPlaythrough::kPlayFrames / 60, o.playerZ, o.levelEndZ));
                break;
            case PlayOutcome::Result::Won:
                if (o.piecesAtEnd < 1)
                    run.report.Add(file, "/", "the steering bot reaches the level end without hair");
                break;
        }
    }
    return true;
}

}  // namespace Pellora::Tools
