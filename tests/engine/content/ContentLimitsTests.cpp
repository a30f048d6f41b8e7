// Hostile content files: deep nesting, templates built from templates without end, files that
// are no regular files or are too large, pictures too large to decode, paths with control
// characters. Each is refused with one message naming the file and the place, and nothing hangs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/content/Content.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/Template.h"
#include "engine/render/Sprite.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// A template of `depth` objects, each the only child of the one above.
std::string NestedChildren(int depth) {
    return Repeat(R"({"name":"n","children":[)", depth - 1) + R"({"name":"leaf"})" + Repeat("]}", depth - 1);
}

// A PNG file of just the signature and the header chunk: enough for the size to be read.
std::string PngHeader(uint32_t width, uint32_t height) {
    auto be = [](uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    std::string png = "\x89PNG\r\n\x1a\n";
    png += be(13) + "IHDR" + be(width) + be(height) + std::string("\x08\x06\x00\x00\x00", 5) + be(0);
    return png;
}

struct ContentLimitsTest : ::testing::Test {
    testing_support::TempFolder root{"pellora-limits"};
    testing_support::TestWorld tw;
    Content& content = Content::Of(tw.world);
    ContentLimitsTest() { content.SetRoot(root.path.string()); }
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((root.path / path).parent_path());
        std::ofstream(root.path / path, std::ios::binary | std::ios::trunc) << text;
    }
    bool Logged(const std::string& part) const { return tw.log.Contains(LogType::Error, part); }
    std::string LogText() const {
        std::string s;
        for (auto& e : tw.log.entries) s += e.message + "\n";
        return s;
    }
};

}  // namespace

TEST_F(ContentLimitsTest, NestingPastTheLimitIsRefusedWithItsPlaceAndWithinItLoads) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;  ///< empty: it loads
    };
    const int limit = ContentLimits::kMaxJsonDepth;
    const Case cases[] = {
        // 31 levels of children use 62 levels of JSON: the deepest that fits.
        {"children at the limit", NestedChildren(31), ""},
        {"children past the limit", NestedChildren(33),
         "t/Deep.json: line 1, column 769: arrays and objects nested deeper than 64 levels"},
        // As deep as the stack overflow was: refused before anything recurses, in linear time.
        {"children 20,000 deep", NestedChildren(20000), "arrays and objects nested deeper than 64 levels"},
        {"lists in a value",
         R"({"name":"n","components":[{"type":"x","fields":{"v":)" + Repeat("[", 500) + Repeat("]", 500) + "}}]}",
         "t/Deep.json: line 1, column 113: arrays and objects nested deeper than 64 levels"},
        {"brackets inside strings do not count", R"({"name":")" + Repeat("[{", 200) + R"("})", ""},
        {"at exactly the limit", Repeat("[", limit) + Repeat("]", limit),
         "t/Deep.json: /: expected an object node"},
    };
    for (const Case& c : cases) {
        tw.log.Clear();
        Write("t/Deep.json", c.text);
        testing_support::TestWorld other;  // each case parses anew
        Content& fresh = Content::Of(other.world);
        fresh.SetRoot(root.path.string());
        EXPECT_EQ(fresh.LoadTemplate("t/Deep.json") != nullptr, std::string(c.message).empty()) << c.name << "\n"
                                                                                                 << LogText();
        if (*c.message) EXPECT_TRUE(Logged(c.message)) << c.name << "\n" << LogText();
    }
}

TEST_F(ContentLimitsTest, ObjectsMadeInCodeNestedPastTheLimitAreRefused) {
    nlohmann::json node = {{"name", "leaf"}};
    for (int i = 0; i < ContentLimits::kMaxObjectDepth; ++i) node = {{"name", "n"}, {"children", {node}}};
    EXPECT_FALSE(content.AddTemplate("code/Deep.json", node));
    std::string deepest = Repeat("/children/0", ContentLimits::kMaxObjectDepth);
    EXPECT_TRUE(Logged("code/Deep.json: " + deepest + ": objects nested deeper than 32 levels of children"))
        << LogText();
    EXPECT_TRUE(content.AddTemplate("code/Fits.json", node["children"][0]));
}

TEST_F(ContentLimitsTest, TemplatesBuiltFromTemplatesPastTheLimitAreRefused) {
    // T0 holds T1, which holds T2, ... up to one more than the limit.
    const int n = ContentLimits::kMaxTemplateNesting + 1;
    for (int i = 0; i < n; ++i)
        Write("t/T" + std::to_string(i) + ".json",
              i + 1 < n ? R"({"name":"t","children":[{"template":"t/T)" + std::to_string(i + 1) + R"(.json"}]})"
                        : R"({"name":"last"})");
    EXPECT_FALSE(content.LoadTemplate("t/T0.json"));
    EXPECT_TRUE(Logged("t/T15.json: /children/0/template: templates nested deeper than 16 levels")) << LogText();
    EXPECT_EQ(content.loadedTemplateCount(), 0u) << "nothing of the failed load stays";
    EXPECT_TRUE(content.LoadTemplate("t/T1.json")) << "16 levels load";
}

TEST_F(ContentLimitsTest, OnlyRegularFilesWithinTheSizeLimitAreRead) {
    std::filesystem::create_directories(root.path / "t");
    ASSERT_EQ(::mkfifo((root.path / "t/Fifo.json").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((root.path / "t/Fifo.png").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((root.path / "t/Fifo.wav").c_str(), 0644), 0);
    std::filesystem::create_directories(root.path / "t/Folder.json");
    // Sparse: large on paper, nothing written.
    {
        std::ofstream(root.path / "t/Large.json") << "{}";
        std::filesystem::resize_file(root.path / "t/Large.json", ContentLimits::kMaxJsonBytes + 1);
    }
    struct Case {
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {"t/Fifo.json", "t/Fifo.json: 't/Fifo.json' is a FIFO; only regular files are read"},
        {"t/Folder.json", "t/Folder.json: 't/Folder.json' is a folder; only regular files are read"},
        {"t/Large.json",
         "t/Large.json: 't/Large.json' is 16777217 bytes; files of this kind may be at most 16 MiB"},
        {"t/Fifo.png", "t/Fifo.png: cannot read: is a FIFO; only regular files are read"},
        {"t/Fifo.wav", "t/Fifo.wav: cannot read: is a FIFO; only regular files are read"},
    };
    for (const Case& c : cases) {
        tw.log.Clear();
        EXPECT_FALSE(content.LoadAsset(c.path, Object::StaticType())) << c.path;
        EXPECT_TRUE(Logged(c.message)) << c.path << "\n" << LogText();
    }
    // Loaded by file name, past the content's own checks: refused by the decoders the same way.
    tw.log.Clear();
    EXPECT_FALSE(Sprite::Load((root.path / "t/Fifo.png").string()));
    EXPECT_FALSE(AudioClip::Load((root.path / "t/Fifo.wav").string()));
    EXPECT_TRUE(Logged("Fifo.png': is a FIFO")) << LogText();
    EXPECT_TRUE(Logged("Fifo.wav': is a FIFO")) << LogText();
    // Referenced from a scene loaded ahead on the loader's thread: refused there too, not waited on.
    Write("t/Scene.json", R"({"objects":[{"template":"t/Fifo.json"}]})");
    tw.log.Clear();
    SceneLoader::Of(tw.world).LoadSceneAsync("t/Scene.json");
    for (int i = 0; i < 50 && !Logged("is a FIFO"); ++i) tw.Tick();
    EXPECT_TRUE(Logged("t/Scene.json: /objects/0/template: 't/Fifo.json' is a FIFO")) << LogText();
}

TEST_F(ContentLimitsTest, PicturesLargerThan4096OnASideAreRefusedBeforeDecoding) {
    struct Case {
        uint32_t width, height;
        const char* message;
    };
    const Case cases[] = {
        {20000, 20000, "t/Huge.png: cannot read: the image is 20000 x 20000 pixels; images may be at most 4096 on a side"},
        {4097, 1, "the image is 4097 x 1 pixels"},
        {1, 4097, "the image is 1 x 4097 pixels"},
    };
    for (const Case& c : cases) {
        tw.log.Clear();
        Write("t/Huge.png", PngHeader(c.width, c.height));
        testing_support::TestWorld other;
        Content& fresh = Content::Of(other.world);
        fresh.SetRoot(root.path.string());
        EXPECT_FALSE(fresh.LoadAsset("t/Huge.png", Object::StaticType()));
        EXPECT_TRUE(Logged(c.message)) << c.width << "x" << c.height << "\n" << LogText();
    }
}

TEST_F(ContentLimitsTest, AControlCharacterInAPathIsEscapedInTheMessage) {
    Write("t/User.json", "{\"name\":\"u\",\"children\":[{\"template\":\"t/Level\\u00001.json\"}]}");
    EXPECT_FALSE(content.LoadTemplate("t/User.json"));
    EXPECT_TRUE(Logged("t/User.json: /children/0/template: 't/Level\\u00001.json' contains a control character; "
                       "content paths are file names"))
        << LogText();
    std::string path("t/A\0B.json", 10);
    tw.log.Clear();
    EXPECT_FALSE(content.LoadTemplate(path));
    EXPECT_TRUE(Logged("'t/A\\u0000B.json' contains a control character")) << LogText();
}

TEST_F(ContentLimitsTest, ControlCharactersInKeysAreEscapedInTheWholeMessage) {
    // A NUL once cut the message off where it was passed on (and said which file referenced it);
    // a line break or an escape sequence would write a line of their own to the terminal.
    struct Case {
        const char* key;  ///< as JSON writes it
        const char* shown;
    };
    const Case cases[] = {
        {"x\\u0000y", "x\\u0000y"},
        {"x\\u001b[2Jy", "x\\u001b[2Jy"},
        {"x\\ny", "x\\u000ay"},
    };
    for (const Case& c : cases) {
        testing_support::TestWorld other;  // each case parses anew
        Content& fresh = Content::Of(other.world);
        fresh.SetRoot(root.path.string());
        Write("t/Bad.json", std::string("{\"name\":\"b\",\"") + c.key + "\":1}");
        Write("t/User.json", R"({"name":"u","children":[{"template":"t/Bad.json"}]})");
        EXPECT_FALSE(fresh.LoadTemplate("t/User.json")) << c.key;
        std::string all;
        for (auto& e : other.log.entries) all += e.message + "\n";
        EXPECT_NE(all.find(std::string("t/Bad.json: /") + c.shown + ": unknown key '" + c.shown + "'"),
                  std::string::npos)
            << c.key << "\n"
            << all;
        EXPECT_NE(all.find("(referenced at t/User.json: /children/0/template)"), std::string::npos)
            << c.key << "\n"
            << all;
    }
}

TEST_F(ContentLimitsTest, UnderASharedCacheEachFileIsReadOnceForEveryWorld) {
    Write("t/A.json", R"({"name":"first"})");
    ContentFileCache cache;
    {
        ContentFileCache::Scope scope(cache);
        for (const char* expected : {"first", "first"}) {
            testing_support::TestWorld other;
            Content& c = Content::Of(other.world);
            c.SetRoot(root.path.string());
            auto t = c.LoadTemplate("t/A.json");
            ASSERT_TRUE(t);
            EXPECT_EQ(t->root()->name(), expected) << "the second world is served the bytes read first";
            Write("t/A.json", R"({"name":"second"})");
        }
    }
    EXPECT_EQ(cache.Reads(), 1u);
    // Without the cache every load reads the file as it is.
    testing_support::TestWorld other;
    Content& fresh = Content::Of(other.world);
    fresh.SetRoot(root.path.string());
    auto t = fresh.LoadTemplate("t/A.json");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->root()->name(), "second");
}
