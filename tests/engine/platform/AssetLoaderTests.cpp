/*
 * Tests the asset loader against small content hooks defined here. A request returns a handle at
 * once, the file is parsed on another thread, and a later frame's poll builds the asset or
 * instance and settles the handle as done or failed. The fixture writes a content tree, plugs the
 * hooks into the platform's loader and drives frames with t.Tick(). Ownership is shared between
 * the cache in TestContent and the handles, so an asset can be unloaded once its handles are
 * released and nothing else holds it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/platform/AssetLoader.h"
#include "engine/platform/Platform.h"
#include "support/TempDataFolder.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;
using engine::AssetHandle;
using engine::AssetLoader;
using engine::InstanceHandle;

namespace {
// The value read from the file shows which file's data reached the object.
class PlatformTestAsset : public engine::Object {
    ENGINE_OBJECT(PlatformTestAsset, engine::Object, "Tests.Platform.TestAsset")
public:
    int value = 0;
};
// An unrelated type, used to ask for one type and find another in the file.
class OtherTestAsset : public engine::Object {
    ENGINE_OBJECT(OtherTestAsset, engine::Object, "Tests.Platform.OtherAsset")
};

// A stand-in for the content room: builds assets from {"type", "fields"} files, keeps one object
// per path, and releases the ones nothing else holds.
struct TestContent : engine::AssetReleaser {
    // These are owning pointers, so a use count of 1 means that the cache is the sole holder.
    std::map<std::string, std::shared_ptr<engine::Object>> cache;
    // Tells an asset served from the cache from one that was built again.
    int builds = 0;

    // The build and cached hooks capture this, so the object must live as long as they may be
    // called. No parse hook is set, and the casts below rely on the loader's own parsing leaving
    // an nlohmann::json in the std::any.
    engine::AssetLoaderContent Hooks() {
        engine::AssetLoaderContent c;
        // The requested type is ignored here, so an asset of the wrong type is returned as it is
        // and the loader has to notice the mismatch.
        c.build = [this](const std::string& ref, std::any& parsed, const engine::TypeInfo&) {
            // The reference form of any_cast throws if something else is stored, and at() throws
            // on a missing key.
            auto& doc = std::any_cast<nlohmann::json&>(parsed);
            ++builds;
            std::shared_ptr<engine::Object> made;
            if (doc.at("type") == "Tests.Platform.TestAsset") {
                auto a = std::make_shared<PlatformTestAsset>();
                a->value = doc.at("fields").at("value").get<int>();
                made = a;
            } else {
                made = std::make_shared<OtherTestAsset>();
            }
            cache[ref] = made;
            return made;
        };
        c.cached = [this](const std::string& ref,
                          const engine::TypeInfo&) -> std::shared_ptr<engine::Object> {
            // Uses find because operator[] would add an empty entry for each path that is not
            // cached.
            auto it = cache.find(ref);
            return it == cache.end() ? nullptr : it->second;
        };
        // Instances are not cached: each call creates a new object, so two requests for one
        // template give two instances.
        c.instantiate = [](const std::string&, std::any& parsed) {
            auto& doc = std::any_cast<nlohmann::json&>(parsed);
            return engine::GameObject::Create(doc.at("name").get<std::string>());
        };
        return c;
    }
    size_t ReleaseUnusedAssets() override {
        size_t n = 0;
        for (auto it = cache.begin(); it != cache.end();) {
            // erase already returns the next entry, so the iterator is advanced by hand only when
            // the entry stays; doing both would skip one.
            if (it->second.use_count() == 1)
                it = cache.erase(it), ++n;
            else
                ++it;
        }
        return n;
    }
};

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// The folder comes first because root is built from its path, and the world precedes the platform
// and loader references taken from it.
struct AssetLoaderTest : ::testing::Test {
    testing_support::TempDataFolder folder;  // the content root lives in it
    testing_support::TestWorld t;
    fs::path root = fs::path(folder.path) / "content";
    engine::Platform& platform = engine::Platform::Of(t.world);
    AssetLoader& loader = platform.assets();
    TestContent content;

    AssetLoaderTest() {
        Write(root / "assets/Good.json", R"({"type": "Tests.Platform.TestAsset", "fields": {"value": 7}})");
        Write(root / "assets/Other.json", R"({"type": "Tests.Platform.OtherAsset", "fields": {}})");
        // The text stops right after "fields":, so the file exists but cannot be parsed.
        Write(root / "assets/Broken.json", R"({"type": "Tests.Platform.TestAsset", "fields": )");
        Write(root / "prefabs/Hair.json", R"({"name": "Hair"})");
        // Placed beside the content root, not in it. The file really exists, so a request for
        // ../secret.json can fail only because of where it points and not because nothing is
        // there.
        Write(fs::path(folder.path) / "secret.json", R"({"name": "Secret"})");
        loader.SetContentRoot(root.string());
        loader.SetContent(content.Hooks());
        platform.settings().RegisterAssetReleaser(&content);
    }
    // The destructor body runs before the members are destroyed, so the settings drop their
    // pointer while content is still alive.
    ~AssetLoaderTest() override { platform.settings().UnregisterAssetReleaser(&content); }

    // A template because asset and instance handles are different types with the same queries. The
    // reason needs to match only in part, but the log has to carry the reference in quotes; for an
    // empty reference that is a bare pair of quotes.
    template <class H>
    void ExpectFailed(const H& h, const std::string& reference, const std::string& why) {
        EXPECT_TRUE(h.IsDone()) << reference;
        EXPECT_TRUE(h.Failed()) << reference;
        EXPECT_EQ(h.Result(), nullptr) << reference;
        EXPECT_NE(h.Error().find(why), std::string::npos) << h.Error();
        EXPECT_TRUE(t.log.Contains(engine::LogType::Error, "\"" + reference + "\"")) << reference;
    }
};
}  // namespace

TEST_F(AssetLoaderTest, LoadCompletesInTheNextFrameWithTheAsset) {
    AssetHandle<PlatformTestAsset> h = loader.LoadAssetAsync<PlatformTestAsset>("assets/Good.json");
    EXPECT_TRUE(h.IsValid());
    EXPECT_FALSE(h.IsDone());
    EXPECT_EQ(h.PercentComplete(), 0.0f);
    EXPECT_EQ(h.Result(), nullptr);
    EXPECT_EQ(h.Reference(), "assets/Good.json");
    EXPECT_EQ(loader.PendingCount(), 1u);
    t.Tick();
    ASSERT_TRUE(h.IsDone());
    EXPECT_FALSE(h.Failed());
    EXPECT_EQ(h.PercentComplete(), 1.0f);
    ASSERT_NE(h.Result(), nullptr);
    EXPECT_EQ(h.Result()->value, 7);
    EXPECT_EQ(loader.PendingCount(), 0u);
    EXPECT_EQ(t.log.Count(engine::LogType::Error), 0u);
}

TEST_F(AssetLoaderTest, LoadStartedInAFrameIsNotDoneInThatFramesPoll) {
    // Runs one frame first, so that the request falls after that frame's own poll.
    t.Tick();
    auto h = loader.LoadAssetAsync<PlatformTestAsset>("assets/Good.json");
    platform.Poll();  // as the world would later in the same frame
    EXPECT_FALSE(h.IsDone());
    t.Tick();
    EXPECT_TRUE(h.IsDone());
}

TEST_F(AssetLoaderTest, AnAssetAlreadyLoadedCompletesAtOnceAndIsShared) {
    auto first = loader.LoadAssetAsync<PlatformTestAsset>("assets/Good.json");
    t.Tick();
    auto second = loader.LoadAssetAsync<PlatformTestAsset>("assets/Good.json");
    EXPECT_TRUE(second.IsDone()) << "in the same call";
    EXPECT_EQ(second.Result(), first.Result());
    // Still one build: the second request was answered by the cached hook.
    EXPECT_EQ(content.builds, 1);
}

TEST_F(AssetLoaderTest, ReferencesOutsideTheContentRootFail) {
    auto up = loader.LoadAssetAsync<PlatformTestAsset>("../secret.json");
    // Starts in a real folder, but the first .. returns to the root and the second leaves it, so
    // looking at the start of the path is not enough.
    auto sneaky = loader.LoadAssetAsync<PlatformTestAsset>("assets/../../secret.json");
    auto absolute =
        loader.LoadAssetAsync<PlatformTestAsset>((fs::path(folder.path) / "secret.json").string());
    // assets/Good.json exists, so the backslash is the only reason for this to fail.
    auto backslash = loader.LoadAssetAsync<PlatformTestAsset>("assets\\Good.json");
    auto empty = loader.LoadAssetAsync<PlatformTestAsset>("");
    auto instance = loader.InstantiateAsync("../secret.json");
    EXPECT_FALSE(up.IsDone()) << "even a refusal completes asynchronously";
    t.Tick();
    ExpectFailed(up, "../secret.json", "leaves the content root");
    ExpectFailed(sneaky, "assets/../../secret.json", "leaves the content root");
    ExpectFailed(absolute, (fs::path(folder.path) / "secret.json").string(), "absolute path");
    ExpectFailed(backslash, "assets\\Good.json", "contains '\\'");
    ExpectFailed(empty, "", "empty content path");
    ExpectFailed(instance, "../secret.json", "leaves the content root");
    // Finding no object with this tag shows that the refused template left nothing in the world.
    EXPECT_EQ(t.world.FindWithTag("Untagged"), nullptr);
}

TEST_F(AssetLoaderTest, SymbolicLinkOutOfTheRootFails) {
    // The reference itself stays inside the root; only following the link reveals the target
    // outside, so the text of the path cannot be the only check.
    fs::create_symlink(fs::path(folder.path) / "secret.json", root / "assets/Link.json");
    auto h = loader.LoadAssetAsync<PlatformTestAsset>("assets/Link.json");
    t.Tick();
    ExpectFailed(h, "assets/Link.json", "resolves outside the content root");
}

TEST_F(AssetLoaderTest, MissingBrokenOrMistypedContentFails) {
    auto missing = loader.LoadAssetAsync<PlatformTestAsset>("assets/Nope.json");
    // The folder exists but is not a file, and it is reported just like a missing one.
    auto folderRef = loader.LoadAssetAsync<PlatformTestAsset>("assets");
    auto broken = loader.LoadAssetAsync<PlatformTestAsset>("assets/Broken.json");
    // This one parses and builds without trouble; it fails on the comparison between the type made
    // and the type asked for.
    auto mistyped = loader.LoadAssetAsync<PlatformTestAsset>("assets/Other.json");
    auto missingTemplate = loader.InstantiateAsync("prefabs/Nope.json");
    t.Tick();
    ExpectFailed(missing, "assets/Nope.json", "no such file");
    ExpectFailed(folderRef, "assets", "no such file");
    ExpectFailed(broken, "assets/Broken.json", "parse error");
    ExpectFailed(mistyped, "assets/Other.json",
                 "is a Tests.Platform.OtherAsset, not a Tests.Platform.TestAsset");
    ExpectFailed(missingTemplate, "prefabs/Nope.json", "no such file");
    EXPECT_TRUE(missing.IsValid()) << "a failed handle is still released by its owner";
    loader.Release(missing);
    EXPECT_FALSE(missing.IsValid());
}

TEST_F(AssetLoaderTest, ContentCodeThatThrowsFailsTheHandle) {
    auto hooks = content.Hooks();
    // An exception from a hook has to end up as the error of this one handle. If it escaped, it
    // would come out of Tick and stop the frame.
    hooks.build = [](const std::string&, std::any&,
                     const engine::TypeInfo&) -> std::shared_ptr<engine::Object> {
        throw engine::ContentError("assets/Good.json: fields.value: not an int");
    };
    // SetContent takes a whole set of hooks, so the tests that change one start from a full copy.
    loader.SetContent(hooks);
    auto h = loader.LoadAssetAsync<PlatformTestAsset>("assets/Good.json");
    t.Tick();
    ExpectFailed(h, "assets/Good.json", "fields.value: not an int");
}

TEST_F(AssetLoaderTest, NoContentRoomHooksFailClearly) {
    // An empty set leaves nothing to build or instantiate with. The requests are still accepted
    // and fail later, each with a message naming the step that is not set up.
    loader.SetContent({});
    auto h = loader.LoadAssetAsync<PlatformTestAsset>("assets/Good.json");
    auto i = loader.InstantiateAsync("prefabs/Hair.json");
    t.Tick();
    ExpectFailed(h, "assets/Good.json", "no asset building is set up");
    ExpectFailed(i, "prefabs/Hair.json", "no template instantiation is set up");
}

TEST_F(AssetLoaderTest, ReleaseLetsTheNextUnloadFreeTheAsset) {
    auto h = loader.LoadAssetAsync<PlatformTestAsset>("assets/Good.json");
    t.Tick();
    std::weak_ptr<PlatformTestAsset> watch = h.Result();
    ASSERT_FALSE(watch.expired());
    // First pass with the handle still valid: the cache and the handle both own the asset, so its
    // use count is above 1 and it stays.
    platform.settings().UnloadUnusedAssets();
    t.Tick();
    EXPECT_FALSE(watch.expired()) << "the handle still holds it";
    loader.Release(h);
    EXPECT_FALSE(h.IsValid());
    EXPECT_EQ(h.Result(), nullptr);
    // The load had finished before the release, so the handle still reads as done although it is
    // no longer valid and has no result. A load released while pending never becomes done.
    EXPECT_TRUE(h.IsDone());
    auto unload = platform.settings().UnloadUnusedAssets();
    // Requesting the unload frees nothing by itself; the asset lives until the next frame's pass.
    EXPECT_FALSE(watch.expired());
    t.Tick();
    EXPECT_TRUE(unload.IsDone());
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(platform.settings().lastUnloadReleased(), 1u);
}

TEST_F(AssetLoaderTest, ReleasingTwiceOrADefaultHandleIsLoggedAndIgnored) {
    auto h = loader.LoadAssetAsync<PlatformTestAsset>("assets/Good.json");
    t.Tick();
    loader.Release(h);
    // The second release must not touch the asset again, so it ends in a warning.
    loader.Release(h);
    EXPECT_TRUE(t.log.Contains(engine::LogType::Warning, "already released"));
    loader.Release(AssetHandle<PlatformTestAsset>());
    EXPECT_TRUE(t.log.Contains(engine::LogType::Warning, "no loader made"));
    EXPECT_FALSE(AssetHandle<PlatformTestAsset>().IsValid());
    // Unlike a default AsyncOperation, a default asset handle does not count as done.
    EXPECT_FALSE(AssetHandle<PlatformTestAsset>().IsDone());
}

TEST_F(AssetLoaderTest, ReleasingAPendingLoadCancelsIt) {
    auto h = loader.LoadAssetAsync<PlatformTestAsset>("assets/Good.json");
    // Both handles refer to one operation, so releasing through h also ends copy.
    auto copy = h;
    loader.Release(h);
    EXPECT_FALSE(copy.IsValid()) << "copies share the operation";
    EXPECT_EQ(loader.PendingCount(), 0u);
    // Runs several frames, so that a build still waiting in the queue would have the chance to
    // show up in the counter.
    t.Tick(3);
    // A cancelled load is neither completed nor given a result, so code waiting for IsDone() on a
    // copy has to check IsValid() too.
    EXPECT_FALSE(copy.IsDone());
    EXPECT_EQ(copy.Result(), nullptr);
    EXPECT_EQ(content.builds, 0);
}

TEST_F(AssetLoaderTest, InstantiateMakesAnInstanceAndReleaseDestroysIt) {
    InstanceHandle h = loader.InstantiateAsync("prefabs/Hair.json");
    EXPECT_FALSE(h.IsDone());
    t.Tick();
    ASSERT_TRUE(h.IsDone());
    engine::GameObject* go = h.Result();
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name(), "Hair");
    EXPECT_EQ(loader.LiveInstanceCount(), 1u);
    // The Ref can be asked after the object is gone, when the raw pointer must no longer be used.
    engine::Ref<engine::GameObject> ref(go);
    loader.ReleaseInstance(h);
    EXPECT_FALSE(h.IsValid());
    EXPECT_EQ(h.Result(), nullptr);
    // The loader stops counting the instance at once, while the object itself is destroyed later
    // in the frame.
    EXPECT_EQ(loader.LiveInstanceCount(), 0u);
    t.Tick();
    EXPECT_FALSE(ref) << "destroyed by the end of the frame";
}

TEST_F(AssetLoaderTest, ReleaseInstanceByObject) {
    auto a = loader.InstantiateAsync("prefabs/Hair.json");
    auto b = loader.InstantiateAsync("prefabs/Hair.json");
    t.Tick();
    ASSERT_NE(a.Result(), b.Result());
    // Made without the loader, so ReleaseInstance must answer false for it, as it does for null.
    engine::GameObject* other = engine::GameObject::Create("NotFromTheLoader");
    EXPECT_FALSE(loader.ReleaseInstance(other));
    EXPECT_FALSE(loader.ReleaseInstance(nullptr));
    // Taken before the release, because the handle gives no object afterwards.
    engine::Ref<engine::GameObject> ra(a.Result());
    EXPECT_TRUE(loader.ReleaseInstance(a.Result()));
    // Releasing by object also invalidates the handle that made it, while the other instance of
    // the same template is left as it was.
    EXPECT_FALSE(a.IsValid());
    EXPECT_TRUE(b.IsValid());
    t.Tick();
    EXPECT_FALSE(ra);
    EXPECT_TRUE(b.Result() != nullptr);
}

TEST_F(AssetLoaderTest, InstanceDestroyedElsewhereReleasesCleanly) {
    auto h = loader.InstantiateAsync("prefabs/Hair.json");
    t.Tick();
    // Destroys the instance without telling the loader. The handle must then answer null and not a
    // dangling pointer.
    t.world.DestroyImmediate(h.Result());
    EXPECT_EQ(h.Result(), nullptr);
    t.Tick();
    // The handle still has to be released after its object has gone, and that is a normal case
    // which logs no warning.
    loader.ReleaseInstance(h);
    EXPECT_FALSE(h.IsValid());
    EXPECT_EQ(t.log.Count(engine::LogType::Warning), 0u);
}

TEST_F(AssetLoaderTest, ParsingRunsOffTheMainThread) {
    // Written on the parsing thread and read here after Tick. By default the loader waits for
    // parsing to finish, so the write is over by then.
    std::thread::id parsedOn;
    auto hooks = content.Hooks();
    // A custom parse must also return an nlohmann::json, since the unchanged build hook casts to
    // that type.
    hooks.parse = [&](const engine::AssetParseRequest& r) -> std::any {
        parsedOn = std::this_thread::get_id();
        EXPECT_EQ(r.path, "assets/Good.json");
        EXPECT_EQ(r.root, root.string());
        std::ifstream in(r.file);
        return nlohmann::json::parse(in);
    };
    loader.SetContent(hooks);
    auto h = loader.LoadAssetAsync<PlatformTestAsset>("assets/Good.json");
    t.Tick();
    ASSERT_TRUE(h.IsDone());
    // A default id belongs to no thread, so this shows that the hook ran at all; the next check
    // shows that it ran elsewhere.
    EXPECT_NE(parsedOn, std::thread::id());
    EXPECT_NE(parsedOn, std::this_thread::get_id());
    EXPECT_EQ(h.Result()->value, 7);
}

TEST_F(AssetLoaderTest, WithoutWaitingProgressShowsAndCompletionFollowsTheParse) {
    // With waiting on, Tick would block until the parse ends, and the hook below does not end
    // until this thread opens the gate. The test would hang.
    loader.SetWaitForParsing(false);
    std::promise<void> release;
    // A shared future can be copied into the hook, which a plain future does not allow, and the
    // hook has to be copyable.
    std::shared_future<void> gate = release.get_future().share();
    std::promise<void> started;
    auto hooks = content.Hooks();
    hooks.parse = [gate, &started](const engine::AssetParseRequest& r) -> std::any {
        // A promise can be set only once, so this hook serves a single load; a second parse would
        // throw here.
        started.set_value();
        gate.wait();
        std::ifstream in(r.file);
        return nlohmann::json::parse(in);
    };
    loader.SetContent(hooks);
    auto h = loader.LoadAssetAsync<PlatformTestAsset>("assets/Good.json");
    // Waits until the parsing thread is inside the hook. Without this the progress check below
    // could run before parsing had begun.
    started.get_future().wait();
    t.Tick(3);
    EXPECT_FALSE(h.IsDone());
    EXPECT_GT(h.PercentComplete(), 0.0f);
    EXPECT_LT(h.PercentComplete(), 1.0f);
    release.set_value();
    // After the gate opens, the parse finishes in its own time, so frames are run until the handle
    // is done. The limit of 2000 rounds of at least 1 ms makes a stuck load fail after some
    // seconds and not hang.
    for (int i = 0; i < 2000 && !h.IsDone(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        t.Tick();
    }
    ASSERT_TRUE(h.IsDone());
    EXPECT_EQ(h.Result()->value, 7);
}

TEST_F(AssetLoaderTest, ManyLoadsCompleteInOrderOfStart) {
    std::vector<AssetHandle<PlatformTestAsset>> handles;
    // Each file holds its own index, so N7.json gives the value 7.
    for (int i = 0; i < 50; ++i) {
        Write(root / ("assets/N" + std::to_string(i) + ".json"),
              R"({"type": "Tests.Platform.TestAsset", "fields": {"value": )" + std::to_string(i) + "}}");
        handles.push_back(loader.LoadAssetAsync<PlatformTestAsset>("assets/N" + std::to_string(i) + ".json"));
    }
    // One frame has to finish all 50 loads, so there is no smaller limit on completions per frame
    // in this mode.
    t.Tick();
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(handles[i].IsDone());
        // Pairs each handle with its own file's value, so parses that finish in a different order
        // cannot mix up the results.
        EXPECT_EQ(handles[i].Result()->value, i);
    }
}

TEST_F(AssetLoaderTest, DestroyingTheLoaderWithWorkPendingIsSafe) {
    // A loader of its own, so it can be destroyed here without touching the one the platform owns.
    auto other = std::make_unique<AssetLoader>(root.string());
    other->SetContent(content.Hooks());
    // No frame runs between the requests, so nothing is cached yet and all 20 are still pending
    // when the loader goes.
    for (int i = 0; i < 20; ++i) other->LoadAssetAsync<PlatformTestAsset>("assets/Good.json");
    // The test passes if the destructor returns without a crash or a hang.
    other.reset();
    SUCCEED();
}

TEST_F(AssetLoaderTest, ReferencesAreNormalizedContentPaths) {
    std::vector<std::string> seen;
    auto hooks = content.Hooks();
    // The original hook is copied out first; calling hooks.build from inside its replacement would
    // call the replacement itself.
    auto build = hooks.build;
    hooks.build = [&](const std::string& path, std::any& parsed, const engine::TypeInfo& type) {
        seen.push_back(path);
        return build(path, parsed, type);
    };
    loader.SetContent(hooks);
    // The leading ./ and the doubled slash both fall away, so the build hook sees
    // assets/Good.json.
    auto h = loader.LoadAssetAsync<PlatformTestAsset>("./assets//Good.json");
    t.Tick();
    ASSERT_TRUE(h.IsDone());
    EXPECT_EQ(h.Reference(), "./assets//Good.json") << "the handle keeps what the caller gave";
    EXPECT_EQ(seen, (std::vector<std::string>{"assets/Good.json"}));
    // A third spelling of the same file. It reduces to the same path, so it finds the cached asset
    // and is done within the call.
    auto again = loader.LoadAssetAsync<PlatformTestAsset>("assets/./Good.json");
    EXPECT_TRUE(again.IsDone()) << "the cache is asked by the normalized path";
}
