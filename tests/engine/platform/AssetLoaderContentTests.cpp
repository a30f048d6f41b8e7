// The asset loader through the real content room: Content links itself to the platform.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/Content.h"
#include "engine/content/DataAsset.h"
#include "engine/core/Fields.h"
#include "engine/platform/Platform.h"
#include "support/TempDataFolder.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;

namespace {
// The string given to the visitor in Describe is the key a content file has to use, which is why
// "sped" in Bad.json is an unknown field.
class LoaderTuning : public engine::DataAsset {
    ENGINE_OBJECT(LoaderTuning, engine::DataAsset, "Tests.Platform.LoaderTuning")
public:
    int speed = 0;
    void Describe(engine::FieldVisitor& v) override {
        Super::Describe(v);
        v("speed", speed);
    }
};
}  // namespace
// Registration lets the type string in the JSON files be resolved to this class.
ENGINE_REGISTER(LoaderTuning)

namespace {
void Write(const fs::path& file, const std::string& text) {
    // An output stream does not create folders, so they are made first. The temporary stream
    // closes at the end of its statement, leaving the text on disk for the next reader.
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Member order matters: root needs folder, content and platform need the world, and loader needs
// platform. Destruction runs in reverse, so the world goes before the folder its files came from.
struct AssetLoaderContentTest : ::testing::Test {
    testing_support::TempDataFolder folder;
    testing_support::TestWorld t;
    fs::path root = fs::path(folder.path) / "content";
    engine::Content& content = engine::Content::Of(t.world);
    engine::Platform& platform = engine::Platform::Of(t.world);
    engine::AssetLoader& loader = platform.assets();

    // Prepares a good asset, one with an unknown field, one cut off in mid-JSON and one template.
    // They are written before SetRoot, so the content room is pointed at a finished tree.
    AssetLoaderContentTest() {
        Write(root / "build.json", R"({"scenes": []})");
        Write(root / "assets/Tuning.json",
              R"({"type": "Tests.Platform.LoaderTuning", "fields": {"speed": 12}})");
        Write(root / "assets/Bad.json", R"({"type": "Tests.Platform.LoaderTuning", "fields": {"sped": 12}})");
        Write(root / "assets/Torn.json", R"({"type": "Tests.Platform.LoaderTuning", "fie)");
        Write(root / "prefabs/Hair.json", R"({"name": "Hair", "children": [{"name": "Piece"}]})");
        content.SetRoot(root.string());
    }
};
}  // namespace

TEST_F(AssetLoaderContentTest, FollowsTheContentRoot) {
    // The fixture sets the root on the content room alone; the loader can only have it from there.
    EXPECT_EQ(loader.ContentRoot(), root.string());
}

TEST_F(AssetLoaderContentTest, LoadsADataAssetSharedWithTheCache) {
    auto h = loader.LoadAssetAsync<LoaderTuning>("assets/Tuning.json");
    EXPECT_FALSE(h.IsDone());
    t.Tick();
    ASSERT_TRUE(h.IsDone()) << h.Error();
    ASSERT_NE(h.Result(), nullptr);
    EXPECT_EQ(h.Result()->speed, 12);
    // The plain load must return the very same object, so both ways of loading go through one
    // cache and do not build a second copy.
    EXPECT_EQ(h.Result(), content.LoadAsset<LoaderTuning>("assets/Tuning.json"));
    auto again = loader.LoadAssetAsync<LoaderTuning>("assets/Tuning.json");
    EXPECT_TRUE(again.IsDone()) << "cached: done in the call";
    EXPECT_EQ(again.Result(), h.Result());
}

TEST_F(AssetLoaderContentTest, ReleasedAssetsGoWithTheNextUnload) {
    auto h = loader.LoadAssetAsync<LoaderTuning>("assets/Tuning.json");
    t.Tick();
    // A weak pointer watches the asset without keeping it alive; a shared one here would stop the
    // unload from freeing it.
    std::weak_ptr<LoaderTuning> watch = h.Result();
    // The handle's share has to go before the pass runs, since an asset that is still held is
    // kept.
    loader.Release(h);
    // This only files the request; the pass itself runs during the Tick below.
    platform.settings().UnloadUnusedAssets();
    t.Tick();
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(content.FindLoadedAsset("assets/Tuning.json"), nullptr);
}

TEST_F(AssetLoaderContentTest, InstantiatesATemplate) {
    auto h = loader.InstantiateAsync("prefabs/Hair.json");
    t.Tick();
    ASSERT_TRUE(h.IsDone()) << h.Error();
    engine::GameObject* go = h.Result();
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name(), "Hair");
    EXPECT_TRUE(go->activeInHierarchy());
    engine::Ref<engine::GameObject> ref(go);
    // The instance can be released by its object instead of its handle. The Ref reads as empty
    // only after the following Tick.
    EXPECT_TRUE(loader.ReleaseInstance(go));
    t.Tick();
    EXPECT_FALSE(ref);
}

TEST_F(AssetLoaderContentTest, BrokenContentFailsWithTheContentRoomsMessage) {
    // Five different failures are started together and settle in one Tick, so none of them may
    // disturb the others.
    auto unknownField = loader.LoadAssetAsync<LoaderTuning>("assets/Bad.json");
    auto torn = loader.LoadAssetAsync<LoaderTuning>("assets/Torn.json");
    auto missing = loader.LoadAssetAsync<LoaderTuning>("assets/Missing.json");
    auto outside = loader.InstantiateAsync("../secret.json");
    // This file exists and parses, but it is a template and not a data asset.
    auto wrongType = loader.LoadAssetAsync<engine::DataAsset>("prefabs/Hair.json");
    t.Tick();
    // Pointers to the common handle type let handles for different result types share one loop.
    for (auto* h : std::initializer_list<const engine::AssetOperationHandle*>{&unknownField, &torn, &missing,
                                                                              &outside, &wrongType}) {
        EXPECT_TRUE(h->IsDone()) << h->Reference();
        EXPECT_TRUE(h->Failed()) << h->Reference();
        EXPECT_TRUE(t.log.Contains(engine::LogType::Error, "\"" + h->Reference() + "\"")) << h->Reference();
    }
    EXPECT_EQ(unknownField.Result(), nullptr);
    // The message has to name the offending key, so that whoever edits the content can find it.
    EXPECT_NE(unknownField.Error().find("sped"), std::string::npos) << unknownField.Error();
    EXPECT_NE(torn.Error().find("malformed JSON"), std::string::npos) << torn.Error();
    EXPECT_NE(missing.Error().find("no such file"), std::string::npos) << missing.Error();
    EXPECT_EQ(content.FindLoadedAsset("assets/Bad.json"), nullptr)
        << "a failed load leaves the cache as it was";
}
