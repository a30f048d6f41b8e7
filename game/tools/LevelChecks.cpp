/*
 * Follows the game's own path to its levels and reports where it breaks off. FindLevelService
 * loads the build scenes and collects the level lists and controller classes found there.
 * LevelListCheck::Run adds the lists that the scan found, checks each list with its controllers,
 * then the content of its levels. The bot plays before the content checks, since its result
 * decides whether they also do the rough reach sum. What passes from one world to the next is
 * flags, paths and type pointers, not loaded objects.
 */
#include "game/tools/LevelChecks.h"

#include <fmt/format.h>

#include "engine/content/ContentPath.h"
#include "engine/content/FieldJson.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/Template.h"
#include "engine/content/TemplateReference.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/rig/CameraBrain.h"
#include "game/flow/levels/AllLevels.h"
#include "game/flow/levels/LevelData.h"
#include "game/flow/levels/LevelSystem.h"
#include "game/flow/levels/controllers/BaseLevelController.h"
#include "game/flow/levels/controllers/ILevelController.h"
#include "game/gameplay/TagManager.h"
#include "game/tools/LevelContentCheck.h"
#include "game/tools/LevelPlayCheck.h"
#include "game/tools/SpreadWork.h"
#include "game/tools/ValidationWorld.h"

namespace Pellora::Tools {

using namespace Pellora::Systems::Levels;

namespace {

// What the build scenes offer for playing levels. Controllers are compared by the address of their
// type, and the ordered set of paths keeps the lists in the same order from run to run. When
// `found` stays false, Run passes null on instead of the empty controller set, so that levels are
// not blamed for a service that is not there.
struct LevelService {
    bool found = false;
    bool mainCameraBrain = false;
    std::set<const engine::TypeInfo*> controllers;
    std::set<std::string> levelLists;
};

// The level services of the build scenes: the level lists they play and the controllers below them.
LevelService FindLevelService(ValidationRun& run) {
    LevelService service;
    const ContentFile* build = run.Find("build.json");
    // A build file of another shape gives an empty service without a word, as BuildListCheck
    // reports it.
    if (!build || !build->json.is_object() || !build->json.contains("scenes") ||
        !build->json["scenes"].is_array())
        return service;
    ValidationWorld vw(run.contentDir, run.report, "build.json");
    for (const nlohmann::json& entry : build->json["scenes"]) {
        std::string path, why;
        // Skipped quietly, like the files of another kind below: BuildListCheck and the load check
        // report them.
        if (!entry.is_string() || !engine::ContentPath::Normalize(entry.get<std::string>(), path, why))
            continue;
        const ContentFile* file = run.Find(path);
        if (!file || file->kind != ContentFileKind::Scene) continue;
        engine::Scene* scene = nullptr;
        engine::World::Guard([&] { scene = engine::SceneLoader::Of(vw.world()).LoadScene(path); });
        vw.KeepLogOpen();
        if (!scene) continue;
        std::vector<LevelSystem*> systems;
        // Only systems of the scene just loaded count. The build scenes share this world, and a
        // system of another scene would be reported under the wrong path.
        vw.world().ForEachLoadedObject(true, [&](engine::GameObject& go) {
            if (go.scene() == scene) go.GetComponents<LevelSystem>(systems);
            return true;
        });
        // No scene filter here: one brain on a main camera in any of the build scenes is enough,
        // and the flag is never reset.
        vw.world().ForEachLoadedObject(true, [&](engine::GameObject& go) {
            if (go.CompareTag(Pellora::GamePlay::TagManager::MainCameraTag) &&
                go.GetComponent<engine::CameraBrain>())
                service.mainCameraBrain = true;
            return true;
        });
        for (LevelSystem* system : systems) {
            service.found = true;
            // A system without a list still counts as found, and its controllers are still
            // collected below.
            if (AllLevels* list = system->GetAllLevels())
                service.levelLists.insert(list->contentPath());
            else
                run.report.Add(path, "/",
                               fmt::format("the LevelSystem on '{}' has no allLeves: no level ever loads",
                                           system->gameObject()->name()));
            std::vector<ILevelController*> found;
            system->gameObject()->GetComponentsInChildren<ILevelController>(found, true);
            // The interface pointer is cast across to Component for its Type(); a controller that
            // is no component is left out.
            for (ILevelController* c : found)
                if (auto* component = dynamic_cast<engine::Component*>(c))
                    service.controllers.insert(&component->Type());
        }
    }
    return service;
}

// The level asset class a controller class loads; null when it is no level controller.
const engine::TypeInfo* LevelClassOf(const engine::TypeInfo& controller) {
    // The two instantiations of BaseLevelController are unrelated types, so each needs its own
    // test.
    if (controller.IsA(BaseLevelController<LevelData>::StaticType())) return &LevelData::StaticType();
    if (controller.IsA(BaseLevelController<BonusLevelData>::StaticType()))
        return &BonusLevelData::StaticType();
    return nullptr;
}

// Levels of other classes get no content check, only the checks of the list and of the controller.
bool HasContent(const BaseLevel& level) {
    return level.Type().IsA(LevelData::StaticType()) || level.Type().IsA(BonusLevelData::StaticType());
}

// Builds the level's template and runs LevelContentCheck on the result. SpreadOverWorkers runs
// this for several levels at once, so it keeps what it loads in its own world and must not write
// to `run` or `service`, apart from the report.
void CheckLevelContent(ValidationRun& run, const std::string& levelPath, const LevelService& service,
                       bool played) {
    ValidationWorld vw(run.contentDir, run.report, levelPath);
    auto level =
        std::dynamic_pointer_cast<BaseLevel>(vw.content().LoadAsset(levelPath, BaseLevel::StaticType()));
    if (!level) return;
    // Loaded as the level service loads it when the level starts; a template that cannot be parsed
    // is logged, and so reported, by the load.
    engine::TemplateReference* reference = level->ContentTemplate();
    // A reference that is set but fails to load ends here, with the load's log as the report. An
    // absent or unset one leaves `content` null and gets the message below.
    if (reference && reference->IsSet() && !reference->Load(vw.content())) return;
    std::shared_ptr<engine::Template> content = reference ? reference->Loaded() : nullptr;
    if (!content) {
        run.report.Add(
            levelPath, "/fields/levelTemplate",
            level->Type().IsA(BonusLevelData::StaticType())
                ? "a bonus level without a levelTemplate loads an empty game scene: there is no player, so "
                  "the game waits in the ready state for good"
                : "a LevelData needs the template of its content");
        return;
    }
    // Findings are filed under the template, not the level, since its JSON holds the objects.
    // Without that scanned document there is nothing to point into, and the check is skipped.
    const std::string& templatePath = content->path();
    const ContentFile* file = run.Find(templatePath);
    engine::GameObject* root = nullptr;
    engine::World::Guard([&] { root = content->Instantiate(); });
    if (!root || !file) return;
    root->transform()->SetPosition({0, 0, 0});  // where the level loader places it
    LevelContentCheck check(vw.content(), templatePath, file->json, run.report);
    check.SetSceneHasMainCameraBrain(service.mainCameraBrain);
    check.SetCheckReach(!played);
    check.Run(*root);
}

}  // namespace

// The tests build on each other: the class exists, is a level controller, loads this class of
// level and sits under the service. The first to fail ends the check, so an entry gets at most one
// controller finding. A null `serviceControllers`, meaning that no LevelSystem was found, skips
// the last test.
void LevelListCheck::CheckController(const BaseLevel& level, const std::string& file,
                                     const std::set<const engine::TypeInfo*>* serviceControllers,
                                     ValidationReport& report) {
    const std::string pointer = "/fields/levelControllerType/classRef";
    const engine::TypeInfo* controller = level.LevelControllerType();
    if (!controller) {
        report.Add(file, pointer,
                   level.levelControllerType.classRef.empty()
                       ? std::string("no controller class: nothing loads this level")
                       : fmt::format("'{}' names no registered type: nothing loads this level",
                                     level.levelControllerType.classRef));
        return;
    }
    const engine::TypeInfo* levelClass = LevelClassOf(*controller);
    if (!levelClass) {
        report.Add(file, pointer, fmt::format("'{}' is not a level controller", controller->fullName));
        return;
    }
    // IsA accepts subclasses too: a level class derived from LevelData suits a controller of
    // LevelData.
    if (!level.Type().IsA(*levelClass)) {
        report.Add(file, pointer,
                   fmt::format("{} loads levels of class {}; this level is a {}", controller->fullName,
                               levelClass->fullName, level.Type().fullName));
        return;
    }
    // The lookup is by exact type: a subclass of the named controller below the service does not
    // count.
    if (serviceControllers && !serviceControllers->count(controller))
        report.Add(file, pointer,
                   fmt::format("no {} below the LevelSystem of the build scenes: this level never loads",
                               controller->shortName));
}

void LevelListCheck::CheckList(const std::string& file, AllLevels& list, engine::Content& content,
                               const std::set<const engine::TypeInfo*>* serviceControllers,
                               ValidationReport& report) {
    std::vector<LevelReference>& levels = list.Levels;
    // Index 0 is left out when the loop starts again. A short list is reported, but its entries
    // are still checked.
    if (levels.size() < AllLevels::kMinimumLevels)
        report.Add(
            file, "/fields/Levels",
            fmt::format("{} level(s): the level loop starts again at index 1, so the list needs at least {}",
                        levels.size(), AllLevels::kMinimumLevels));
    for (size_t i = 0; i < levels.size(); ++i) {
        LevelReference& entry = levels[i];
        const std::string entryPointer = engine::JsonPointer("/fields/Levels", i);
        if (!entry.IsSet()) {
            report.Add(file, entryPointer, "an empty entry: this level number loads nothing");
            continue;
        }
        // Read as the level service reads it when the level is played: a file that cannot be read
        // is logged, and so reported, by the load; an id the list records that is not the file's
        // is logged by it too.
        std::shared_ptr<BaseLevel> level = entry.Load(content);
        if (!level) continue;
        // A level without a path of its own is reported under the list's file.
        const std::string& path = level->contentPath();
        CheckController(*level, path.empty() ? file : path, serviceControllers, report);
    }
}

void LevelListCheck::Run(ValidationRun& run) {
    LevelService service = FindLevelService(run);
    // A list can be both played by a service and found by the scan; the set keeps it once.
    std::set<std::string> lists = service.levelLists;
    for (const ContentFile& f : run.files) {
        // A declared type that is not registered gives no type to test, so the file is passed over
        // here.
        const engine::TypeInfo* type =
            f.kind == ContentFileKind::DataAsset ? engine::TypeRegistry::Find(f.declaredType) : nullptr;
        if (type && type->IsA(AllLevels::StaticType())) lists.insert(f.path);
    }
    if (lists.empty()) run.report.Add("build.json", "/", "no AllLevels asset: the game has no levels");
    // Played first: a level that plays is not judged by the rough sum of its track as well.
    bool played = service.found && LevelPlayCheck().Run(run);
    // Shared by all lists, so a level on two lists, or twice on one, has its content checked once.
    // Its controller is still checked for each entry.
    std::set<std::string> levelsSeen;
    for (const std::string& listPath : lists) {
        // Only the paths leave the inner block: the list's world is gone before the workers build
        // theirs.
        std::vector<std::string> levelPaths;
        {
            ValidationWorld vw(run.contentDir, run.report, listPath);
            auto list = std::dynamic_pointer_cast<AllLevels>(
                vw.content().LoadAsset(listPath, AllLevels::StaticType()));
            if (!list) continue;
            CheckList(listPath, *list, vw.content(), service.found ? &service.controllers : nullptr, run.report);
            // Must follow CheckList, which loads the entries; get() then shows what they hold.
            // Null means an empty entry or a failed load, both reported already.
            for (const LevelReference& entry : list->Levels)
                if (const BaseLevel* level = entry.get(); level && HasContent(*level) && !level->contentPath().empty())
                    levelPaths.push_back(level->contentPath());
        }
        std::vector<std::string> unseen;
        // insert().second is true only for a new path: with A, B, A on this list and B seen on an
        // earlier one, just the first A is left to check.
        for (const std::string& levelPath : levelPaths)
            if (levelsSeen.insert(levelPath).second) unseen.push_back(levelPath);
        // Each level in a world of its own: side by side.
        SpreadOverWorkers(unseen.size(), run.report,
                          [&](size_t i) { CheckLevelContent(run, unseen[i], service, played); });
    }
}

}  // namespace Pellora::Tools
