/*
 * Checks how content paths are normalized, resolved against a root on disk and split into names
 * and extensions, and how the default content folder is found. Tests that touch the disk build
 * their own folders with TempDir, which removes them at the end of the test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/ContentPath.h"
#include "engine/core/Scene.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
// Folds both outcomes into one string, so a test can compare the normalized path or search the
// reason after "REFUSED: ".
std::string Norm(std::string_view p) {
    std::string out, why;
    return ContentPath::Normalize(p, out, why) ? out : "REFUSED: " + why;
}

// The process id keeps parallel test runs apart, and the object's address keeps apart two folders
// alive in one test.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("pellora_content_" + std::to_string(::getpid()) + "_" +
                                            std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::create_directories(path);
    }
    ~TempDir() {
        // With an error code, a failed removal is ignored; an exception leaving a destructor would
        // end the program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    // Creates the parent folders first, because opening an ofstream does not create them.
    void Touch(const fs::path& rel) {
        fs::create_directories((path / rel).parent_path());
        std::ofstream(path / rel) << "{}";
    }
};
}  // namespace

TEST(ContentPath, NormalizesRelativePaths) {
    EXPECT_EQ(Norm("prefabs/Hair.json"), "prefabs/Hair.json");
    EXPECT_EQ(Norm("./prefabs//Hair.json"), "prefabs/Hair.json");
    EXPECT_EQ(Norm("a/./b/c.json"), "a/b/c.json");
}

TEST(ContentPath, RefusesPathsThatLeaveTheRoot) {
    EXPECT_NE(Norm("../x.json").find("REFUSED: '../x.json' leaves the content root"), std::string::npos);
    // Refused even though a/../b.json would still end up inside the root.
    EXPECT_NE(Norm("a/../b.json").find("'..' is not allowed"), std::string::npos);
    EXPECT_NE(Norm("/etc/passwd").find("absolute path"), std::string::npos);
    EXPECT_NE(Norm("C:/x.json").find("absolute path"), std::string::npos);
    EXPECT_NE(Norm("a\\b.json").find("'/'"), std::string::npos);
    EXPECT_NE(Norm("").find("empty"), std::string::npos);
    EXPECT_NE(Norm("./").find("names no file"), std::string::npos);
}

TEST(ContentPath, RefusesSymbolicLinksOutOfTheRoot) {
    TempDir root, outside;
    outside.Touch("secret.json");
    root.Touch("inside.json");
    fs::create_directory_symlink(outside.path, root.path / "link");
    std::string file, why;
    EXPECT_TRUE(ContentPath::Resolve(root.path.string(), "inside.json", file, why)) << why;
    // The path has no '..' and looks harmless as text; only following the link shows that it leads
    // outside.
    EXPECT_FALSE(ContentPath::Resolve(root.path.string(), "link/secret.json", file, why));
    EXPECT_NE(why.find("resolves outside the content root"), std::string::npos) << why;
}

TEST(ContentPath, ResolvesAgainstTheRootAsItIsWhenMadeAfterAFirstLook) {
    TempDir parent, target;
    target.Touch("a.json");
    std::string root = (parent.path / "later").string();
    std::string file, why;
    // Neither the root nor the file exists yet, so success here says nothing about the file being
    // there.
    ASSERT_TRUE(ContentPath::Resolve(root, "a.json", file, why)) << why;
    // The temporary folder may itself lie behind a link, so the expected path is built from its
    // canonical form.
    EXPECT_EQ(file, (fs::weakly_canonical(parent.path) / "later" / "a.json").string());
    // Made now, as a link: the file is where the link leads, and repeated looks agree.
    fs::create_directory_symlink(target.path, root);
    std::string expected = (fs::canonical(target.path) / "a.json").string();
    // The second look must not fall back to the answer given before the link existed.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(ContentPath::Resolve(root, "a.json", file, why)) << why;
        EXPECT_EQ(file, expected);
    }
}

TEST(ContentPath, StemAndExtension) {
    EXPECT_EQ(Scene::NameFromPath("scenes/Main.json"), "Main");
    EXPECT_EQ(Scene::NameFromPath("Main"), "Main");
    EXPECT_EQ(ContentPath::Extension("sprites/A.PNG"), ".png");
    // The dot belongs to the folder name, so the file has no extension.
    EXPECT_EQ(ContentPath::Extension("a.b/c"), "");
}

TEST(ContentPath, FindsTheContentFolderFromTheExecutable) {
    // Installed layout: <prefix>/bin/pellora and <prefix>/share/pellora/content.
    TempDir prefix;
    fs::create_directories(prefix.path / "bin");
    prefix.Touch("share/pellora/content/build.json");
    EXPECT_EQ(fs::path(FindDefaultContentDir((prefix.path / "bin").string())),
              fs::weakly_canonical(prefix.path / "share/pellora/content"));

    // A content folder next to the executable wins.
    prefix.Touch("bin/content/build.json");
    // The share folder from the first check is still there, so this tests precedence and not just
    // discovery.
    EXPECT_EQ(fs::path(FindDefaultContentDir((prefix.path / "bin").string())),
              fs::weakly_canonical(prefix.path / "bin/content"));

    // In a build tree: the source tree's folder.
    TempDir build;
    // An otherwise empty folder with this file in it is enough to count as a build tree.
    build.Touch("CMakeCache.txt");
    EXPECT_EQ(fs::path(FindDefaultContentDir(build.path.string())),
              fs::weakly_canonical(PELLORA_SOURCE_CONTENT_DIR));
    // And this test binary itself sits in one.
    EXPECT_EQ(fs::path(FindDefaultContentDir()), fs::weakly_canonical(PELLORA_SOURCE_CONTENT_DIR));
}
