/*
 * Checks that data assets load through a shared cache: equal paths give one object, references
 * between assets lead to that same object, and assets with no outside holder can be released. The
 * tests use a content fixture with small JSON files, reading results from the returned pointers
 * and failures from the captured log. A loader for text files, registered for the length of one
 * test, shows that other file kinds pass through the same cache. Later tests drive the cache
 * through the platform layer, where a world tick completes the pending work. The last test
 * compares lists that tolerate broken entries with one that does not.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ContentFixture.h"
#include "engine/platform/Platform.h"

using namespace engine;
using namespace content_tests;

namespace {
struct TextAsset : Object {
    ENGINE_OBJECT(TextAsset, Object, "tests.content.TextAsset")
public:
    std::string text;
};

// Registration lasts as long as the object: the constructor adds the ".txt" loader and the
// destructor removes it, so a test that creates one on its stack leaves no loader behind for later
// tests, even when an ASSERT returns early.
struct TextLoader {
    static int decodes;
    TextLoader() {
        // Loading is split in two. The first function turns the file into plain data held in a
        // std::any, and the second builds the object from that data.
        Content::RegisterFileLoader(
            ".txt", FileLoader{[](const std::string& file) -> std::any {
                                   ++decodes;
                                   std::ifstream in(file);
                                   std::stringstream s;
                                   s << in.rdbuf();
                                   return s.str();
                               },
                               [](std::any& decoded, const std::string&) -> std::shared_ptr<Object> {
                                   auto t = std::make_shared<TextAsset>();
                                   // The cast must name exactly the type the decode function
                                   // returned, here std::string; any other type makes
                                   // std::any_cast throw.
                                   t->text = std::any_cast<std::string>(decoded);
                                   return t;
                               }});
    }
    ~TextLoader() { Content::UnregisterFileLoader(".txt"); }
};
// The counter is static, so it outlives each loader, and a test that reads it has to set it to
// zero first.
int TextLoader::decodes = 0;

using DataAssetTest = ContentTest;
}  // namespace

TEST_F(DataAssetTest, LoadsOncePerPathAndShares) {
    auto a = content.LoadAsset<Settings>("assets/Settings.json");
    // The same file spelled differently: the leading "./" and the doubled slash must not create a
    // second cache entry.
    auto b = content.LoadAsset<Settings>("./assets//Settings.json");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    EXPECT_FLOAT_EQ(a->speed, 7.5f);
    EXPECT_EQ(a->lives, 5);
    EXPECT_EQ(a->title, "Main");
    // The stored path is the tidy spelling, whichever one is asked for later.
    EXPECT_EQ(a->contentPath(), "assets/Settings.json");
    EXPECT_EQ(a->name(), "Settings");
    // Still one after two loads, so the cached object was handed out without being validated
    // again.
    EXPECT_EQ(a->validated, 1);
    // Its reference to another asset is that asset's one shared object.
    ASSERT_TRUE(a->next);
    EXPECT_EQ(a->next, content.LoadAsset<Settings>("assets/Hard.json"));
    EXPECT_EQ(a->next->lives, 3);  // not in the file: the default
    EXPECT_EQ(Errors(), 0u) << LogText();
}

// One component comes from a template file and the other from a scene file, yet both must point at
// the same Settings object, which is also the one a direct load returns.
TEST_F(DataAssetTest, ComponentsFromTwoFilesShareTheAsset) {
    auto panel = content.LoadTemplate("prefabs/Panel.json");
    ASSERT_TRUE(panel) << LogText();
    Scene* level = scenes.LoadScene("scenes/Level.json");
    ASSERT_TRUE(level) << LogText();
    auto* fromTemplate = panel->root()->GetComponent<Everything>();
    auto* fromScene = world.FindObjectOfType<Everything>();
    ASSERT_TRUE(fromScene);
    EXPECT_EQ(fromTemplate->settings, fromScene->settings);
    EXPECT_EQ(fromScene->settings, content.LoadAsset<Settings>("assets/Settings.json"));
}

TEST_F(DataAssetTest, UnloadUnusedReleasesWhatNothingHolds) {
    auto a = content.LoadAsset<Settings>("assets/Settings.json");  // holds Hard.json too
    ASSERT_TRUE(a);
    EXPECT_EQ(content.loadedAssetCount(), 2u);
    // The local pointer still holds Settings, and Settings holds Hard.json, so neither counts as
    // unused.
    EXPECT_EQ(content.ReleaseUnusedAssets(), 0u);
    // A weak pointer watches the object without keeping it alive, so the test can tell a real
    // release from a mere removal from the cache.
    std::weak_ptr<Settings> weak = a;
    a.reset();
    EXPECT_EQ(content.ReleaseUnusedAssets(), 2u);  // Settings, then Hard which only it held
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(content.loadedAssetCount(), 0u);
    auto again = content.LoadAsset<Settings>("assets/Settings.json");
    ASSERT_TRUE(again);
    // The count starts again at one because this is a newly loaded object, not the old one
    // revived.
    EXPECT_EQ(again->validated, 1);
}

// CycleA.json and the asset it refers to point at each other. The load has to end and close the
// loop on the first object instead of loading it again.
TEST_F(DataAssetTest, CyclesResolveToTheSameObjects) {
    auto a = content.LoadAsset<Settings>("assets/CycleA.json");
    ASSERT_TRUE(a) << LogText();
    ASSERT_TRUE(a->next);
    EXPECT_EQ(a->next->title, "B");
    // Both directions are owning pointers, so the pair would keep itself alive with no outside
    // holder.
    EXPECT_EQ(a->next->next, a);
    a->next->next.reset();  // break it so the test leaves no cycle behind
}

TEST_F(DataAssetTest, WrongTypesAreRefused) {
    EXPECT_FALSE(content.LoadAsset<Settings>("bad/WrongAssetType.json"));
    ASSERT_EQ(Errors(), 1u) << LogText();
    EXPECT_TRUE(
        tw.log.Contains("bad/WrongAssetType.json: /type: 'tests.content.Marker' is not a data asset type"));
    // Clearing the log means the next message check can match just what the second refusal writes.
    tw.log.Clear();
    auto settings = content.LoadAsset<Settings>("assets/Settings.json");
    EXPECT_FALSE(content.LoadAsset(("assets/Settings.json"), TextAsset::StaticType()));
    EXPECT_TRUE(
        tw.log.Contains("'assets/Settings.json' is a tests.content.Settings, not a tests.content.TextAsset"))
        << LogText();
    // A request for the wrong type fails by itself and does not evict or replace the cached
    // object.
    EXPECT_EQ(content.LoadAsset<Settings>("assets/Settings.json"), settings);  // still cached
}

TEST_F(DataAssetTest, RegisteredFileKindsLoadThroughTheirLoader) {
    TextLoader loader;
    // Counting from zero here makes the later check cover this test's own loads.
    TextLoader::decodes = 0;
    auto note = content.LoadAsset<TextAsset>("files/Note.txt");
    ASSERT_TRUE(note) << LogText();
    EXPECT_EQ(note->text, "hello from a text file\n");
    EXPECT_EQ(content.LoadAsset<TextAsset>("files/Note.txt"), note);
    // Two loads but one decode: the second request was answered from the cache.
    EXPECT_EQ(TextLoader::decodes, 1);
    // The result is tested before it is dereferenced on the next line, since it can be empty.
    ASSERT_TRUE(content.PathOf(*note));
    EXPECT_EQ(*content.PathOf(*note), "files/Note.txt");
    EXPECT_FALSE(content.LoadAsset<TextAsset>("files/Missing.txt"));
    EXPECT_TRUE(tw.log.Contains("files/Missing.txt: no file 'files/Missing.txt' in the content root"))
        << LogText();
    EXPECT_FALSE(content.LoadAsset<TextAsset>("files/Note.bin"));
    EXPECT_TRUE(tw.log.Contains("no loader for '.bin' files")) << LogText();
}

TEST_F(DataAssetTest, ThePlatformUnloadRequestReleasesUnusedAssets) {
    // The returned pointer is dropped at once, so the cache keeps the asset but nobody uses it.
    content.LoadAsset<Settings>("assets/Hard.json");
    EXPECT_EQ(content.loadedAssetCount(), 1u);
    AsyncOperation op = Platform::Of(world).settings().UnloadUnusedAssets();
    // The request is carried out by the time this tick ends, which is when the count is read.
    tw.Tick();
    EXPECT_TRUE(op.IsDone());
    EXPECT_EQ(content.loadedAssetCount(), 0u);
}

TEST_F(DataAssetTest, ThePlatformAssetLoaderLoadsThroughTheCache) {
    AssetHandle<Settings> h = Platform::Of(world).assets().LoadAssetAsync<Settings>("assets/Settings.json");
    // A first load is not finished on return, even though the file is small; the tick below
    // completes it.
    EXPECT_FALSE(h.IsDone());
    tw.Tick();
    ASSERT_TRUE(h.IsDone()) << LogText();
    ASSERT_TRUE(h.Result()) << LogText();
    EXPECT_EQ(h.Result(), content.LoadAsset<Settings>("assets/Settings.json"));
    // Cached: done at once.
    AssetHandle<Settings> again =
        Platform::Of(world).assets().LoadAssetAsync<Settings>("assets/Settings.json");
    EXPECT_TRUE(again.IsDone());
    EXPECT_EQ(again.Result(), h.Result());

    InstanceHandle i = Platform::Of(world).assets().InstantiateAsync("prefabs/Marker.json");
    tw.Tick();
    ASSERT_TRUE(i.IsDone());
    ASSERT_TRUE(i.Result()) << LogText();
    EXPECT_EQ(i.Result()->GetComponent<Marker>()->id, 7);
    // One awake call shows that the instance was really brought to life, and not twice.
    EXPECT_EQ(i.Result()->GetComponent<Marker>()->awakes, 1);
    EXPECT_EQ(Errors(), 0u) << LogText();
}

// Assets declared to be left empty when broken: the rest of the file loads, and each broken one
// says which file failed and where it is named; a plain list still fails its whole file.
TEST_F(DataAssetTest, AssetsLeftEmptyWhenBrokenLetTheRestOfTheFileLoad) {
    auto kept = content.LoadAsset<Playlist>("lists/Kept.json");
    ASSERT_TRUE(kept) << LogText();
    ASSERT_EQ(kept->kept.size(), 6u);
    EXPECT_EQ(kept->kept[0], content.LoadAsset<Settings>("assets/Settings.json"));
    EXPECT_EQ(kept->kept[5], content.LoadAsset<Settings>("assets/Hard.json"));
    // Entries 1 to 4 are empty but keep their places, so the good entry after them stays at index
    // 5.
    for (size_t i : {1u, 2u, 3u, 4u}) EXPECT_FALSE(kept->kept[i]) << i;
    EXPECT_FALSE(kept->favourite);
    // One error for each of the four places listed below. Entry 4 is empty as well but is not
    // among them.
    EXPECT_EQ(Errors(), 4u) << LogText();
    for (const char* where :
         {"/fields/kept/1/asset", "/fields/kept/2/asset", "/fields/kept/3/asset", "/fields/favourite/asset"})
        EXPECT_TRUE(tw.log.Contains(LogType::Error, std::string("lists/Kept.json: ") + where))
            << where << LogText();
    // The error inside the broken file is logged under that file's own name, besides the message
    // naming the place in the list.
    EXPECT_TRUE(tw.log.Contains(LogType::Error, "lists/Broken.json: /fields/lives: expected an integer"))
        << LogText();
    EXPECT_TRUE(tw.log.Contains(LogType::Error, "; left empty"));
    // The broken file is not cached half-read: asked for again, it fails again.
    tw.log.Clear();
    EXPECT_FALSE(content.LoadAsset<Settings>("lists/Broken.json"));
    EXPECT_EQ(Errors(), 1u) << LogText();

    tw.log.Clear();
    EXPECT_FALSE(content.LoadAsset<Playlist>("lists/Strict.json"));
    EXPECT_TRUE(tw.log.Contains(LogType::Error, "lists/Broken.json: /fields/lives")) << LogText();
    // The log was cleared before this load, so the absence of the phrase speaks for the strict
    // list alone.
    EXPECT_FALSE(tw.log.Contains("left empty"));
}
