/*
 * Turns scene files into scenes, at once or in a later frame. Text from the caller is resolved to
 * a content path, using a build list read on first need; LoadScene then goes straight to Build,
 * while LoadSceneAsync queues a PendingLoad that Poll later hands to the same Build. Unloads are
 * queued too and take effect in Poll. Queue entries carry the frame of their call, which Poll
 * compares with the current one.
 */
#include "engine/content/SceneLoader.h"

#include <chrono>

#include "engine/content/ContentPath.h"
#include "engine/content/FieldJson.h"
#include "engine/content/ObjectBuilder.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

using nlohmann::json;

namespace engine {

namespace {
constexpr const char* kInitialScene = "Untitled";

// SceneSettings is a plain struct of engine/core: its fields, as a scene file names them.
struct SceneSettingsFields {
    // A reference, so what the reader writes through Describe lands in the caller's SceneSettings.
    SceneSettings& s;
    void Describe(FieldVisitor& v) {
        v("clearColor", s.clearColor);
        v("ambientLight", s.ambientLight);
        v("fog", s.fog);
        v("fogColor", s.fogColor);
        v("fogStart", s.fogStart);
        v("fogEnd", s.fogEnd);
    }
};
}  // namespace

SceneLoader::SceneLoader(World& world) : world_(world) {}

SceneLoader::~SceneLoader() {
    for (auto& l : loads_)
        if (l.parsed.valid()) l.parsed.wait();
}

// ---------------------------------------------------------------- the build list

void SceneLoader::ReloadBuildList() {
    // Set before the read, so a missing or broken file warns once instead of being read again at
    // every BuildList call.
    buildRead_ = true;
    build_.clear();
    Content& content = Content::Of(world_);
    try {
        json doc = content.ReadJson("build.json", {}, {});
        FieldReader r(nullptr, "build.json");
        if (!doc.is_object()) r.Fail("", "expected {\"scenes\": [\"scenes/Main.json\", ...]}");
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "scenes")
                r.Fail(JsonPointer("", it.key()), "unknown key '" + it.key() + "' (scenes)");
        std::vector<std::string> scenes;
        if (doc.contains("scenes"))
            r.ReadValue(&scenes, FieldTypeOf<std::vector<std::string>>::Get(), doc["scenes"], "/scenes");
        for (size_t i = 0; i < scenes.size(); ++i) {
            std::string norm, why;
            if (!ContentPath::Normalize(scenes[i], norm, why)) r.Fail(JsonPointer("/scenes", i), why);
            // Entries are added one by one: when a later one is refused, those before it stay in
            // the list.
            build_.push_back(norm);
        }
    } catch (const ContentError& e) {
        Log::Warning(e.what());
    }
}

const std::vector<std::string>& SceneLoader::BuildList() {
    if (!buildRead_) ReloadBuildList();
    return build_;
}

std::string SceneLoader::FindInBuild(std::string_view pathOrName) {
    std::string norm, why;
    bool isPath = ContentPath::Normalize(pathOrName, norm, why);
    // The first match in list order wins: with a/Main.json before b/Main.json, "Main" gives
    // a/Main.json.
    for (const std::string& p : BuildList())
        if ((isPath && p == norm) || Scene::NameFromPath(p) == pathOrName) return p;
    return {};
}

int SceneLoader::BuildIndexOf(std::string_view pathOrName) {
    std::string p = FindInBuild(pathOrName);
    if (p.empty()) return -1;
    const auto& b = BuildList();
    // `p` came out of this same list, so the search finds it and the distance is its index.
    return static_cast<int>(std::find(b.begin(), b.end(), p) - b.begin());
}

std::string SceneLoader::PathFor(std::string_view pathOrName, std::string& why) {
    // A bare name (no folder, no extension) is looked up in the build list.
    if (pathOrName.find('/') == std::string_view::npos && pathOrName.find('.') == std::string_view::npos) {
        std::string p = FindInBuild(pathOrName);
        if (p.empty()) why = "no scene named '" + std::string(pathOrName) + "' in build.json";
        return p;
    }
    // Text with a slash or a dot, such as "Main.json", is taken as a content path and never tried
    // as a scene name.
    std::string norm;
    if (!ContentPath::Normalize(pathOrName, norm, why)) return {};
    return norm;
}

// ---------------------------------------------------------------- loading

Scene* SceneLoader::LoadScene(std::string_view pathOrName) {
    std::string why;
    std::string path = PathFor(pathOrName, why);
    if (path.empty()) {
        Failed(std::string(pathOrName), std::string(pathOrName) + ": " + why);
        return nullptr;
    }
    return Build(path, nullptr);
}

void SceneLoader::Failed(const std::string& path, const std::string& message) {
    Log::Error(message);
    ++failedLoads_;
    lastFailedLoad_ = path;
}

// Works in two phases: reading and building, which may throw, happen under a staging object in the
// prototype scene, and the real scene is created after that. `files` is null for a load at once
// and holds the prefetched files for one coming from Poll.
Scene* SceneLoader::Build(const std::string& path, PrefetchedFiles* files) {
    Content& content = Content::Of(world_);
    Content::PrefetchScope prefetch(content, files);
    Content::Transaction tx(content);
    world_.BeginBuild();
    GameObject* staging = world_.CreateGameObject("<staging>", world_.prototypeScene());
    std::vector<GameObject*> roots;
    SceneSettings settings;
    try {
        json doc = content.ReadJson(path, {}, {});
        ObjectBuilder builder(world_, content, path);
        FieldReader& r = builder.reader();
        if (!doc.is_object()) r.Fail("", "expected a scene {\"settings\": {...}, \"objects\": [...]}");
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "settings" && it.key() != "objects")
                r.Fail(JsonPointer("", it.key()),
                       "unknown key '" + it.key() + "' in a scene (settings, objects)");
        if (auto it = doc.find("settings"); it != doc.end()) {
            SceneSettingsFields fields{settings};
            r.ReadValue(&fields, FieldTypeOf<SceneSettingsFields>::Get(), *it, "/settings");
        }
        if (auto it = doc.find("objects"); it != doc.end()) {
            if (!it->is_array()) r.Fail("/objects", "expected a list of root objects");
            for (size_t i = 0; i < it->size(); ++i)
                roots.push_back(
                    builder.BuildNode((*it)[i], JsonPointer("/objects", i), staging->transform()));
        }
        RefScope scope;
        scope.roots = &roots;
        // Has to follow the loop: a reference inside /objects/0 may name the root built from
        // /objects/3, which `roots` holds only now.
        builder.Finish(scope);
    } catch (const std::exception& e) {
        // The roots built so far hang under the staging object and go with it. EndBuild still has
        // to close the BeginBuild above, with an empty list because no object is left to start.
        // The transaction is not committed on this path.
        world_.DestroyImmediate(staging);
        world_.EndBuild({});
        // A ContentError is logged with its own text; other exceptions get the path put in front.
        Failed(path, dynamic_cast<const ContentError*>(&e) ? std::string(e.what()) : path + ": " + e.what());
        return nullptr;
    }

    // Valid: only now does the scene exist. The roots move into it through a holder there.
    Scene* scene = world_.CreateScene(path);
    scene->settings = settings;
    scene->buildIndex = BuildIndexOf(path);
    GameObject* mover = world_.CreateGameObject("<move>", scene);
    for (GameObject* r : roots) {
        r->transform()->SetParent(mover->transform(), false);
        // Clearing the parent leaves the object a root of the scene it has just entered.
        r->transform()->SetParent(nullptr, false);
    }
    // Both holders go after the roots have left them, since destroying a holder takes its children
    // along, and before EndBuild starts the creation calls.
    world_.DestroyImmediate(mover);
    world_.DestroyImmediate(staging);
    tx.Commit();
    Scene* active = world_.activeScene();
    // Done before EndBuild, so that creation calls already see the new active scene.
    if (active && active->path() == kInitialScene && active->roots().empty()) world_.SetActiveScene(scene);
    world_.EndBuild(roots);
    if (world_.FindScene(scene->handle()) == scene) world_.NotifySceneLoaded(scene);
    return scene;
}

AsyncOperation SceneLoader::LoadSceneAsync(std::string_view pathOrName) {
    PendingLoad load;
    load.op = AsyncOperation::Start();
    load.frame = world_.time().frameCount;
    std::string why;
    load.path = PathFor(pathOrName, why);
    if (load.path.empty()) {
        // A bad path is queued as well, with its error, so the caller gets an operation that Poll
        // completes like the others.
        load.path = std::string(pathOrName);
        load.error = std::string(pathOrName) + ": " + why;
    } else {
#ifdef __EMSCRIPTEN__
        // No threads on the web: the files are read on the main thread when the load completes.
        constexpr auto kPolicy = std::launch::deferred;
#else
        constexpr auto kPolicy = std::launch::async;
#endif
        // std::async copies the root and the path into its task, so moving `load` into the queue
        // below does not disturb the worker.
        load.parsed = std::async(kPolicy, &Content::Prefetch, Content::Of(world_).root(), load.path);
    }
    loads_.push_back(std::move(load));
    return loads_.back().op;
}

AsyncOperation SceneLoader::UnloadSceneAsync(Scene* scene) {
    // The handle is kept, not the pointer: if the scene is gone by the time Poll looks it up, the
    // operation simply completes. Handle 0 stands for no scene.
    PendingUnload u{scene ? scene->handle() : 0u, AsyncOperation::Start(), world_.time().frameCount};
    if (!scene) Log::Warning("UnloadSceneAsync: no scene given");
    unloads_.push_back(u);
    return u.op;
}

AsyncOperation SceneLoader::UnloadSceneAsync(std::string_view pathOrName) {
    Scene* s = world_.FindSceneByPath(pathOrName);
    // A path match takes precedence over a name match.
    if (!s) s = world_.FindSceneByName(pathOrName);
    if (!s) {
        Log::Warningf("UnloadSceneAsync: no loaded scene '{}'", pathOrName);
        AsyncOperation op = AsyncOperation::Start();
        unloads_.push_back({0u, op, world_.time().frameCount});
        return op;
    }
    return UnloadSceneAsync(s);
}

void SceneLoader::Poll(World&) {
    uint32_t now = world_.time().frameCount;
    // Loads complete in call order; what completing starts waits for a later Poll.
    std::vector<PendingLoad> loads = std::move(loads_);
    loads_.clear();
    size_t i = 0;
    for (; i < loads.size(); ++i) {
        PendingLoad& l = loads[i];
        // A load asked for in frame 10 completes in frame 11 at the earliest. Stopping here, not
        // skipping, keeps the call order.
        if (now <= l.frame) break;
        // When waiting is on, this test is skipped and get() below blocks until the parse ends. A
        // deferred future reports `deferred`, not `timeout`, so it passes too and get() runs the
        // read on this thread.
        if (l.parsed.valid() && !waitForParsing_ &&
            l.parsed.wait_for(std::chrono::seconds(0)) == std::future_status::timeout)
            break;
        if (!l.error.empty()) {
            Failed(l.path, l.error);
        } else {
            PrefetchedFiles files = l.parsed.get();
            Build(l.path, &files);
        }
        // Completes after a failure too; failedLoadCount tells the difference.
        l.op.Complete();
    }
    // Waiting loads go back in front of those queued while building. If A completes, B still waits
    // and A's objects started C, the queue becomes B, C.
    loads_.insert(loads_.begin(), std::make_move_iterator(loads.begin() + static_cast<std::ptrdiff_t>(i)),
                  std::make_move_iterator(loads.end()));

    std::vector<PendingUnload> unloads = std::move(unloads_);
    unloads_.clear();
    std::vector<PendingUnload> keep;
    // Unlike loads, an unload that is too recent does not hold up those behind it.
    for (PendingUnload& u : unloads) {
        if (now <= u.frame) {
            keep.push_back(u);
            continue;
        }
        if (Scene* s = u.scene ? world_.FindScene(u.scene) : nullptr) world_.UnloadScene(s);
        u.op.Complete();
    }
    unloads_.insert(unloads_.begin(), keep.begin(), keep.end());
}

}  // namespace engine
