// Every kind of bad content fails the load with one message naming the file and the JSON path,
// and leaves the world as it was, for a load at once and an asynchronous one alike.
#include <gtest/gtest.h>

#include "ContentFixture.h"

using namespace engine;
using namespace content_tests;

namespace {
// One load that must fail: `name` becomes part of the test name, `scene` is the path handed to the
// loader, and `message` is text the logged error must contain, not necessarily the whole of it.
struct BadCase {
    const char* name;
    const char* scene;
    const char* message;
};

// An error inside a referenced file names that file first and the reference after it:
// BrokenNestedTemplate loads BrokenPrefabUser.json, yet its message starts with
// prefabs/Broken.json. The MalformedJson text ends at a colon, so what follows there is left
// unchecked.
const BadCase kCases[] = {
    {"MalformedJson", "bad/Malformed.json", "bad/Malformed.json: line 3, column 59: malformed JSON: "},
    {"UnknownComponentType", "bad/UnknownComponent.json",
     "bad/UnknownComponent.json: /objects/1/components/1/type: unknown component type "
     "'tests.content.NoSuchThing'"},
    {"UnknownFieldName", "bad/UnknownField.json",
     "bad/UnknownField.json: /objects/0/components/0/fields/speed: unknown field 'speed' of "
     "tests.content.Marker"},
    {"WrongFieldType", "bad/WrongType.json",
     "bad/WrongType.json: /objects/0/components/1/fields/id: expected an integer, found a string"},
    {"MissingTemplate", "bad/MissingTemplate.json",
     "bad/MissingTemplate.json: /objects/0/children/0/template: no file 'prefabs/NoSuch.json' in the content "
     "root"},
    {"MissingRefPath", "bad/MissingRef.json",
     "bad/MissingRef.json: /objects/0/components/0/fields/partner/ref: no object 'A/Nobody' in this scene"},
    {"MissingAsset", "bad/MissingAsset.json",
     "bad/MissingAsset.json: /objects/0/components/0/fields/settings/asset: no file 'assets/NoSuch.json' in "
     "the "
     "content root"},
    {"AssetPathEscapingTheRoot", "bad/Escape.json",
     "bad/Escape.json: /objects/0/components/0/fields/settings/asset: '../outside.json' leaves the content "
     "root"},
    {"BrokenNestedTemplate", "bad/BrokenPrefabUser.json",
     "bad/prefabs/Broken.json: /components/0/fields/id: expected an integer, found a number (referenced at "
     "bad/BrokenPrefabUser.json: /objects/1/template)"},
    {"MissingClickMethod", "bad/BadMethod.json",
     "bad/BadMethod.json: /objects/0/components/1/fields/click/method: no component of 'A' has an authored "
     "method "
     "'_Nope'"},
    {"OverrideOfAMissingObject", "bad/UnknownOverride.json",
     "bad/UnknownOverride.json: /objects/0/overrides/objects/Nobody: no object 'Nobody' in the template "
     "instance"},
    {"ScenePathEscapingTheRoot", "../scenes/Simple.json", "'../scenes/Simple.json' leaves the content root"},
    {"AbsoluteScenePath", "/etc/passwd.json", "'/etc/passwd.json' is an absolute path"},
    {"MissingSceneFile", "scenes/Nope.json",
     "scenes/Nope.json: no file 'scenes/Nope.json' in the content root"},
};

// gtest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
[[maybe_unused]] void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

// Totals taken before and after the failed load; `active` is compared by address, so the same
// scene object must still be active.
struct Snapshot {
    size_t scenes, objects, prototypes, assets, templates;
    Scene* active;
    bool operator==(const Snapshot&) const = default;
};

// The bool of the parameter picks the asynchronous load when true.
struct BadInputTest : ContentTest, ::testing::WithParamInterface<std::tuple<BadCase, bool>> {
    int loaded = 0;
    Snapshot Take() {
        // Values go in the order the members are declared; swapping two of the counts would still
        // compile.
        return {
            world.scenes().size(),      world.objectCount(),           world.prototypeScene()->roots().size(),
            content.loadedAssetCount(), content.loadedTemplateCount(), world.activeScene()};
    }
};
}  // namespace

TEST_P(BadInputTest, OneMessageWithFileAndPathAndTheWorldUnchanged) {
    const auto& [c, async] = GetParam();
    // Something already there, which must stay as it is.
    ASSERT_TRUE(scenes.LoadScene("Simple"));
    // Added only after Simple has loaded, so `loaded` stays 0 unless the bad load announces a
    // scene.
    world.AddSceneLoadedListener([this](const SceneHandle&) { ++loaded; });
    tw.Tick();
    // Drops whatever the first load and tick logged, so the counts below belong to the bad load
    // alone.
    tw.log.Clear();
    Snapshot before = Take();

    if (async) {
        AsyncOperation op = scenes.LoadSceneAsync(c.scene);
        // One tick must be enough for the operation to finish, even though it fails.
        tw.Tick();
        EXPECT_TRUE(op.IsDone());
    } else {
        EXPECT_EQ(scenes.LoadScene(c.scene), nullptr);
    }

    EXPECT_EQ(Errors(), 1u) << LogText();
    // Together with the error count this rules out an extra warning or info line beside the one
    // error.
    EXPECT_EQ(tw.log.entries.size(), 1u) << LogText();
    EXPECT_TRUE(tw.log.Contains(LogType::Error, c.message)) << "expected: " << c.message << "\n" << LogText();
    EXPECT_TRUE(Take() == before);
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(Calls::awakes, 2);  // Simple's two markers only
    // The world goes on.
    tw.Tick();
    // Comes after the check of `loaded`, since a load that succeeds may raise it.
    EXPECT_TRUE(scenes.LoadScene("Level")) << LogText();
}

INSTANTIATE_TEST_SUITE_P(Content, BadInputTest,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()),
                         [](const auto& info) {
                             // Test names must be unique, so the suffix tells the two runs of a
                             // case apart: MalformedJsonSync and MalformedJsonAsync.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "Async" : "Sync");
                         });
