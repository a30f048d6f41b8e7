#pragma once
#include <future>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/World.h"
#include "engine/platform/AsyncOperation.h"

namespace engine {

/// Loads and unloads scenes: `SceneLoader::Of(world)` (a world module).
///
/// A scene file is `{"settings": {SceneSettings fields}, "objects": [object nodes]}` (nodes as in
/// Template.h); `{"ref"}` paths in a scene start with the name of a root object. content/build.json
/// is `{"scenes": ["scenes/Main.json", ...]}`; a scene's name is its file name without folders and
/// extension, and the calls here take a content path or the name of a scene in the build.
/// Any content path loads, in the build or not (a scene outside it has build index -1).
///
/// Every load is additive. A scene is built whole before it exists in the world: its objects get
/// their creation and enable calls once all are made, then the world's scene-loaded notification
/// goes out. A scene that fails to load leaves the world as it was and logs one error naming the
/// file and the JSON path. The first scene loaded while the world's active scene is still its
/// empty initial one becomes the active scene.
///
/// Asynchronous loads read and parse the files on a worker thread; the objects are made on the
/// main thread in the Poll step of a later frame than the call. By default that Poll waits for a
/// parse still running, so a load completes in the next frame whatever the machine (tests,
/// headless runs); SetWaitForParsing(false) lets frames go on meanwhile.
class SceneLoader : public WorldModule {
public:
    static constexpr ModuleOrder kModuleOrder = ModuleOrder::Scenes;
    explicit SceneLoader(World& world);
    ~SceneLoader() override;
    static SceneLoader& Of(World& world) { return world.Module<SceneLoader>(); }
    static SceneLoader& Current() { return Of(World::Current()); }

    /// The scene paths of content/build.json, read on first use; empty (and a warning) without one.
    const std::vector<std::string>& BuildList();
    /// Reads build.json again (after Content::SetRoot).
    void ReloadBuildList();
    /// The build path of a build path or a scene name; empty when the build has no such scene.
    std::string FindInBuild(std::string_view pathOrName);
    int BuildIndexOf(std::string_view pathOrName);

    /// At once; the new scene, or null after a logged error.
    Scene* LoadScene(std::string_view pathOrName);
    /// Done one frame or more after the call; Progress is 0 until then.
    AsyncOperation LoadSceneAsync(std::string_view pathOrName);
    /// The scene's objects are destroyed (disable, then destruction calls) in the Poll of the next
    /// frame, then the unloaded notification goes out and the operation is done.
    AsyncOperation UnloadSceneAsync(Scene* scene);
    AsyncOperation UnloadSceneAsync(std::string_view pathOrName);

    void SetWaitForParsing(bool wait) { waitForParsing_ = wait; }
    /// Loads and unloads started and not yet done.
    size_t PendingCount() const { return loads_.size() + unloads_.size(); }
    /// Loads that failed (each logged its error), and the path of the last of them.
    size_t failedLoadCount() const { return failedLoads_; }
    const std::string& lastFailedLoad() const { return lastFailedLoad_; }

    void Poll(World&) override;

private:
    struct PendingLoad {
        std::string path;   // normalised, or the text asked for when it is bad
        std::string error;  // refused at the call: reported when it completes
        std::future<PrefetchedFiles> parsed;
        AsyncOperation op;
        uint32_t frame;
    };
    struct PendingUnload {
        uint32_t scene;
        AsyncOperation op;
        uint32_t frame;
    };
    std::string PathFor(std::string_view pathOrName, std::string& why);
    Scene* Build(const std::string& path, PrefetchedFiles* files);
    void Failed(const std::string& path, const std::string& message);

    World& world_;
    std::vector<std::string> build_;
    bool buildRead_ = false;
    bool waitForParsing_ = true;
    std::vector<PendingLoad> loads_;
    std::vector<PendingUnload> unloads_;
    size_t failedLoads_ = 0;
    std::string lastFailedLoad_;
};

}  // namespace engine
