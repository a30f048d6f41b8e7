/*
 * Two checks over the scanned files, and the lookup by path that the level checks use too.
 * FileLoadCheck loads the files and drops the results: a load that fails is logged, and the log is
 * what reaches the report. BuildListCheck loads nothing; it works on the JSON kept with the
 * scanned file and resolves each entry with ValidationRun::Find.
 */
#include "game/tools/FileChecks.h"

#include "engine/content/ContentPath.h"
#include "engine/content/DataAsset.h"
#include "engine/content/FieldJson.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/Template.h"
#include "game/tools/SpreadWork.h"
#include "game/tools/ValidationWorld.h"

namespace Pellora::Tools {

ValidationRun::ValidationRun(std::string dir, std::vector<ContentFile> scanned, ValidationReport& into)
    : contentDir(std::move(dir)), files(std::move(scanned)), report(into) {
    // The map points into `files`, not into the moved-from `scanned`, so `files` must not grow or
    // be reordered afterwards. Of two entries with one path the first stays.
    byPath_.reserve(files.size());
    for (const ContentFile& f : files) byPath_.emplace(f.path, &f);
}

// Null for a path the scan did not list. The match is exact, so build entries are normalized
// before they are looked up.
const ContentFile* ValidationRun::Find(const std::string& path) const {
    auto it = byPath_.find(path);
    return it == byPath_.end() ? nullptr : it->second;
}

namespace {

void LoadOne(ValidationRun& run, const ContentFile& file) {
    ValidationWorld vw(run.contentDir, run.report, file.path);
    engine::Content& content = vw.content();
    switch (file.kind) {
        // Nothing to load here: BuildListCheck judges the build list.
        case ContentFileKind::BuildList:
            break;
        case ContentFileKind::Scene:
            engine::World::Guard([&] { engine::SceneLoader::Of(vw.world()).LoadScene(file.path); });
            vw.KeepLogOpen();
            break;
        // A malformed file is still put through a load, as a template, so that its error is
        // logged; BuildListCheck relies on that when it stays silent.
        case ContentFileKind::Malformed:
        case ContentFileKind::Template:
            engine::World::Guard([&] {
                if (auto t = content.LoadTemplate(file.path)) t->Instantiate();
            });
            break;
        case ContentFileKind::DataAsset:
            engine::World::Guard([&] { content.LoadAsset(file.path, engine::DataAsset::StaticType()); });
            break;
        case ContentFileKind::Loaded:
            engine::World::Guard([&] { content.LoadAsset(file.path, engine::Object::StaticType()); });
            break;
    }
}

}  // namespace

void FileLoadCheck::Run(ValidationRun& run) {
    // Each file in a world of its own: side by side.
    SpreadOverWorkers(run.files.size(), run.report, [&](size_t i) { LoadOne(run, run.files[i]); });
}

void BuildListCheck::Run(ValidationRun& run) {
    const ContentFile* build = run.Find("build.json");
    if (!build) {
        run.report.Add("build.json", "/", "there is no build.json: the app has no scene to start with");
        return;
    }
    if (build->kind == ContentFileKind::Malformed) return;  // the load check reports it
    const nlohmann::json& doc = build->json;
    // `scenes` is end() when the document is no object; the test below compares with end() before
    // it dereferences the iterator.
    auto scenes = doc.is_object() ? doc.find("scenes") : doc.end();
    if (!doc.is_object() || scenes == doc.end() || !scenes->is_array()) {
        run.report.Add("build.json", "/scenes", "expected a list of scene paths {\"scenes\": [\"scenes/Main.json\"]}");
        return;
    }
    if (scenes->empty()) run.report.Add("build.json", "/scenes", "the build has no scene: the app has none to start");
    // A bad entry is reported and skipped, so one run covers the whole list.
    for (size_t i = 0; i < scenes->size(); ++i) {
        std::string pointer = engine::JsonPointer("/scenes", i);
        const nlohmann::json& entry = (*scenes)[i];
        if (!entry.is_string()) {
            run.report.Add("build.json", pointer, "expected a scene path");
            continue;
        }
        std::string path, why;
        if (!engine::ContentPath::Normalize(entry.get<std::string>(), path, why)) {
            run.report.Add("build.json", pointer, why);
            continue;
        }
        const ContentFile* scene = run.Find(path);
        // A scene file of kind Malformed passes here, because the load check reports it.
        if (!scene)
            run.report.Add("build.json", pointer, "no scene file '" + entry.get<std::string>() + "' in the content folder");
        else if (scene->kind != ContentFileKind::Scene && scene->kind != ContentFileKind::Malformed)
            run.report.Add("build.json", pointer, "'" + scene->path + "' is not a scene {\"settings\", \"objects\"}");
    }
}

}  // namespace Pellora::Tools
