/*
 * Drives the asset loading service in a small world whose content files are written to disk first,
 * and checks when requests finish, what is recorded for them and what a release undoes. A request
 * reports through callbacks that append to the world's lists, so a test issues requests, ticks
 * frames and then reads the lists. Loads and instantiations are recorded in separate holders,
 * reached through a static instance per type and compared by address with what the service finds.
 * Releasing loaded assets empties their holder at once, while the unload itself waits for the end
 * of the frame.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "../../framework/FrameworkTestWorld.h"
#include "engine/content/Content.h"
#include "game/economy/currency/CurrencyData.h"
#include "game/flow/assets/AssetLoaderSystem.h"

namespace fs = std::filesystem;
using Pellora::Orvo;
using Pellora::Systems::Currency::CurrencyData;
using namespace Pellora::Systems::AssetLoading;

namespace {

using Assets = AsyncOperationHandleHolder<CurrencyData>;
using Instances = AsyncOperationHandleHolder<engine::GameObject>;

// Missing parent folders are made first because an ofstream creates none and would fail without a
// word. The temporary stream closes at the end of its statement, so the file is complete on disk
// when this returns.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Content in the run's data folder: one data asset and one template.
struct LoaderWorld : framework_tests::FrameworkTestWorld {
    engine::Content& content = engine::Content::Of(world);
    engine::Platform& platform = engine::Platform::Of(world);
    // Shared by every request of the world: its size counts reports over all paths, not per load.
    std::vector<float> progress;
    std::vector<std::shared_ptr<CurrencyData>> loaded;
    std::vector<engine::GameObject*> instances;
    // Counts loads and instantiations together, and a failed one too, since its callback still
    // runs with a null result.
    int completions = 0;

    LoaderWorld() {
        fs::path root = fs::path(dataDir) / "content";
        Write(root / "build.json", R"({"scenes": []})");
        Write(root / "assets/Coin.json", R"({"type": "Pellora.Systems.Currency.CurrencyData", "fields": {"key": "coin"}})");
        Write(root / "assets/Gem.json", R"({"type": "Pellora.Systems.Currency.CurrencyData", "fields": {"key": "gem"}})");
        Write(root / "prefabs/Chest.json", R"({"name": "Chest"})");
        // The files are written before the root is set and the app system is added last, so
        // content is in place before a test can make its first request.
        content.SetRoot(root.string());
        AddAppSystem();
    }
    AssetLoaderSystem* service() { return Orvo::GetSystem<AssetLoaderSystem>(); }
    // The callbacks capture this world, so it must outlive the request. The list they fill holds
    // shared pointers, which keep a loaded asset alive even after the service has released it.
    void Load(const std::string& path) {
        service()->LoadAssetAsync<CurrencyData>(
            path, [this](std::shared_ptr<CurrencyData> a) { ++completions, loaded.push_back(a); },
            [this](float p) { progress.push_back(p); });
    }
    void Instantiate(const std::string& path) {
        service()->InstantiateAssetAsync(
            path, [this](engine::GameObject* go) { ++completions, instances.push_back(go); },
            [this](float p) { progress.push_back(p); });
    }
    int unloads() { return platform.settings().unloadPassCount(); }
};

}  // namespace

TEST(AssetLoaderSystem, PollsOncePerFrameAndCompletesOnceBeforeTheHandleIsRecorded) {
    LoaderWorld w;
    // A count that cannot occur here, so the 0 expected later proves that the callback wrote it.
    size_t recordedAtCompletion = 99;
    w.service()->LoadAssetAsync<CurrencyData>("assets/Coin.json", [&](std::shared_ptr<CurrencyData> a) {
        ++w.completions, w.loaded.push_back(a);
        recordedAtCompletion = Assets::Instance().Handles().size();
    }, [&](float p) { w.progress.push_back(p); });
    EXPECT_EQ(w.progress.size(), 1u) << "the first pass runs in the call";
    EXPECT_EQ(w.completions, 0);
    w.Tick();
    ASSERT_EQ(w.completions, 1);
    ASSERT_NE(w.loaded[0], nullptr);
    EXPECT_EQ(w.loaded[0]->Key(), "coin");
    // The count is 0 inside the callback and 1 after the tick: the handle is added once the
    // callback has returned, so a callback cannot find its own handle in the holder yet.
    EXPECT_EQ(recordedAtCompletion, 0u);
    EXPECT_EQ(Assets::Instance().Handles().size(), 1u);
    EXPECT_EQ(w.service()->FindHolder<CurrencyData>(), &Assets::Instance());
    // Further frames must neither poll a finished load nor complete it again.
    w.Tick(3);
    EXPECT_EQ(w.completions, 1);
    EXPECT_EQ(w.progress.size(), 1u);
}

TEST(AssetLoaderSystem, AnAssetAlreadyLoadedCompletesInTheCallWithoutProgress) {
    LoaderWorld w;
    // Holding this pointer keeps the asset loaded, so the request below finds it ready and needs
    // no tick.
    auto cached = w.content.LoadAsset<CurrencyData>("assets/Coin.json");
    w.Load("assets/Coin.json");
    EXPECT_TRUE(w.progress.empty());
    ASSERT_EQ(w.completions, 1);
    EXPECT_EQ(w.loaded[0], cached);
    // A load that completes inside the call is still recorded, so it can be released like one that
    // took a frame.
    EXPECT_EQ(Assets::Instance().Handles().size(), 1u);
}

TEST(AssetLoaderSystem, AFailedLoadCompletesWithNothing) {
    LoaderWorld w;
    w.Load("assets/Missing.json");
    w.Tick();
    ASSERT_EQ(w.completions, 1);
    // Failure comes through the same completion callback as a null pointer, so a receiver has to
    // test for it.
    EXPECT_EQ(w.loaded[0], nullptr);
    EXPECT_TRUE(w.log.Contains(engine::LogType::Error, "assets/Missing.json"));
}

TEST(AssetLoaderSystem, ReleasesInOneFrameCauseOneUnloadAtItsEnd) {
    LoaderWorld w;
    w.Load("assets/Coin.json");
    w.Load("assets/Gem.json");
    w.Tick();
    ASSERT_EQ(w.loaded.size(), 2u);
    // Read after both loads, so that the difference at the end comes from the releases alone.
    int before = w.unloads();
    const CurrencyData* coin = w.loaded[0].get();
    w.service()->ReleaseLoadedTargetAsset(coin);
    w.service()->ReleaseLoadedTargetAsset(w.loaded[1].get());
    // Both releases have taken their handles out already, but the unload is only pending. It runs
    // once for the two of them, which gives before + 1 and not before + 2.
    EXPECT_TRUE(w.service()->IsUnloadPending());
    EXPECT_TRUE(Assets::Instance().Handles().empty());
    w.Tick();
    EXPECT_FALSE(w.service()->IsUnloadPending());
    w.Tick(2);
    EXPECT_EQ(w.unloads(), before + 1);

    // The weak pointer does not keep the coin alive. Clearing the list drops the test's own
    // references, without which the asset would outlive the unload.
    std::weak_ptr<CurrencyData> watch = w.loaded[0];
    w.loaded.clear();
    w.service()->ReleaseAllLoadedAssets();
    w.Tick(3);
    EXPECT_TRUE(watch.expired()) << "nothing holds the released asset after the unload";
}

TEST(AssetLoaderSystem, ReleasingWhatWasNeverLoadedChangesNothing) {
    LoaderWorld w;
    auto stray = std::make_shared<CurrencyData>();
    w.service()->ReleaseLoadedTargetAsset(stray.get());
    EXPECT_FALSE(w.service()->IsUnloadPending()) << "no holder of the type: not even an unload";

    // One load gives the type a holder. The same stray release now gets as far as asking for an
    // unload, though it matches no handle and the coin's stays valid.
    w.Load("assets/Coin.json");
    w.Tick();
    w.service()->ReleaseLoadedTargetAsset(stray.get());
    EXPECT_EQ(Assets::Instance().Handles().size(), 1u);
    EXPECT_TRUE(Assets::Instance().Handles()[0].IsValid());
    EXPECT_TRUE(w.service()->IsUnloadPending());
}

TEST(AssetLoaderSystem, ReleasingAllTwiceFindsNothingTheSecondTimeAndLeavesInstancesAlone) {
    LoaderWorld w;
    w.Load("assets/Coin.json");
    w.Instantiate("prefabs/Chest.json");
    w.Tick();
    ASSERT_EQ(w.instances.size(), 1u);
    // Turns false once the object is destroyed, which a raw pointer could not show.
    engine::Ref<engine::GameObject> chest(w.instances[0]);
    // A copy taken before the release: the list is emptied, so only this copy can show that the
    // handle became invalid.
    auto handle = Assets::Instance().Handles().at(0);
    w.service()->ReleaseAllLoadedAssets();
    EXPECT_FALSE(handle.IsValid());
    EXPECT_TRUE(Assets::Instance().Handles().empty());
    w.service()->ReleaseAllLoadedAssets();
    w.Tick(2);
    EXPECT_FALSE(w.log.Contains("already released"));
    EXPECT_TRUE(chest) << "instances are not loaded assets";
    // Instances have no holder among those of loaded assets, which is why releasing all of those
    // left the chest alone.
    EXPECT_EQ(w.service()->FindHolder<engine::GameObject>(), nullptr);
}

TEST(AssetLoaderSystem, InstancesAreReleasedOneByOneOrAllAtOnce) {
    LoaderWorld w;
    w.Instantiate("prefabs/Chest.json");
    w.Instantiate("prefabs/Chest.json");
    w.Instantiate("prefabs/Chest.json");
    w.Tick();
    ASSERT_EQ(w.instances.size(), 3u);
    ASSERT_NE(w.instances[0], nullptr);
    EXPECT_EQ(w.instances[0]->name(), "Chest");
    EXPECT_EQ(w.service()->SceneNodeOperationHolder(), &Instances::Instance());
    // Built while all three instances are alive, because the raw pointers must not be used to ask
    // whether an object still exists.
    std::vector<engine::Ref<engine::GameObject>> refs(w.instances.begin(), w.instances.end());

    w.service()->ReleaseTargetSceneNode(w.instances[1]);
    w.Tick();
    EXPECT_TRUE(refs[0]);
    EXPECT_FALSE(refs[1]);
    EXPECT_TRUE(refs[2]);

    // One of the three is gone already, so this has to cope with a list from which an instance was
    // released singly.
    w.service()->ReleaseAllInstantiatedObjects();
    w.Tick();
    EXPECT_FALSE(refs[0]);
    EXPECT_FALSE(refs[2]);
    EXPECT_EQ(w.platform.assets().LiveInstanceCount(), 0u);
}

TEST(AssetLoaderSystem, ADeactivatedServiceStopsItsLoadsAndCallsNothingMore) {
    LoaderWorld w;
    w.Load("assets/Coin.json");
    // The first pass ran inside the load call, hence the single progress report. The next pass
    // would have completed the load, but deactivation comes before it.
    w.service()->gameObject()->SetActive(false);
    w.Tick(3);
    EXPECT_EQ(w.completions, 0);
    EXPECT_EQ(w.progress.size(), 1u);
}

TEST(AssetLoaderSystem, AHolderIsAddedOncePerType) {
    LoaderWorld w;
    w.service()->AddNewHolder<CurrencyData>(CurrencyData::StaticType(), &Assets::Instance());
    // The same holder is refused as well: what counts as a duplicate is the type, not the pointer.
    EXPECT_THROW(w.service()->AddNewHolder<CurrencyData>(CurrencyData::StaticType(), &Assets::Instance()),
                 engine::Error);
}

TEST(AssetLoaderSystem, TheSceneNodeHolderReleasesInstancesAndKeepsItsList) {
    LoaderWorld w;
    engine::AssetLoader& loader = w.platform.assets();
    // A holder of the test's own, apart from the service's, so only the two handles added below
    // are in it.
    AsyncOperationSceneNodeHandleHolder holder;
    engine::InstanceHandle a = loader.InstantiateAsync("prefabs/Chest.json");
    engine::InstanceHandle b = loader.InstantiateAsync("prefabs/Chest.json");
    w.Tick();
    holder.AddNewOperationHandle(a);
    holder.AddNewOperationHandle(b);
    engine::Ref<engine::GameObject> first(a.Result()), second(b.Result());

    holder.ReleaseTargetAsset(a.Result());
    w.Tick();
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    EXPECT_EQ(holder.Handles().size(), 2u);
    // The released handle is still in the list, so this call meets it again and must skip it while
    // releasing the other.
    holder.ReleaseAll();
    w.Tick();
    EXPECT_FALSE(second);
    EXPECT_EQ(holder.Handles().size(), 2u);
    EXPECT_FALSE(w.log.Contains("already released")) << "released handles are not released twice";
}
