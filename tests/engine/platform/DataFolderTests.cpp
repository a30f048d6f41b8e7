/*
 * Checks how the data folder is chosen, joined to file names and created. The setter's override
 * comes first, then the engine's environment variable, then XDG_DATA_HOME, then HOME. Both
 * override and environment are shared by the whole process, so tests clear or scope them before
 * looking at a lower rank.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/platform/DataFolder.h"
#include "support/TempDataFolder.h"

namespace fs = std::filesystem;
using engine::DataFolder;

namespace {
// Restores an environment variable after the test.
struct ScopedEnv {
    std::string name;
    std::string old;
    // Tells an unset variable from one set to an empty string, so the destructor can restore
    // either state exactly.
    bool had;
    ScopedEnv(const char* n, const char* value) : name(n) {
        const char* o = std::getenv(n);
        had = o != nullptr;
        // Copied, because the pointer from getenv may not survive the setenv or unsetenv below.
        if (had) old = o;
        // A null value means that the variable is absent for the lifetime of this object.
        if (value)
            setenv(n, value, 1);
        else
            unsetenv(n);
    }
    ~ScopedEnv() {
        if (had)
            setenv(name.c_str(), old.c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};
}  // namespace

TEST(DataFolder, JoinFollowsThePlatformRule) {
    EXPECT_EQ(DataFolder::Join("/a/b", "Save.dat"), "/a/b/Save.dat");
    EXPECT_EQ(DataFolder::Join("/a/b/", "Save.dat"), "/a/b/Save.dat");
    EXPECT_EQ(DataFolder::Join("/a/b", "/abs/file"), "/abs/file");
    EXPECT_EQ(DataFolder::Join("", "x"), "x");
    EXPECT_EQ(DataFolder::Join("/a", "sub/x.json"), "/a/sub/x.json");
}

TEST(DataFolder, DefaultsToTheXdgDataHome) {
    ScopedEnv env(DataFolder::kEnvironmentVariable, nullptr);
    DataFolder::ClearOverride();
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/tmp/xdg-home-for-test");
        EXPECT_EQ(DataFolder::Resolve(), "/tmp/xdg-home-for-test/Pellora");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", "/home/someone");
        EXPECT_EQ(DataFolder::Resolve(), "/home/someone/.local/share/Pellora");
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", "relative/is/ignored");
        ScopedEnv home("HOME", "/home/someone");
        EXPECT_EQ(DataFolder::Resolve(), "/home/someone/.local/share/Pellora");
    }
}

TEST(DataFolder, EnvironmentVariableOverridesXdgAndTheSetterOverridesBoth) {
    testing_support::TempDataFolder a;
    testing_support::TempDataFolder b;  // the override now points here
    // Creating the temporary folders set the override, which would hide the environment variable.
    DataFolder::ClearOverride();
    ScopedEnv xdg("XDG_DATA_HOME", "/tmp/xdg-home-for-test");
    {
        ScopedEnv env(DataFolder::kEnvironmentVariable, a.path.c_str());
        EXPECT_EQ(DataFolder::Path(), a.path);
        DataFolder::SetOverride(b.path);
        EXPECT_EQ(DataFolder::Path(), b.path);
        DataFolder::ClearOverride();
        EXPECT_EQ(DataFolder::Path(), a.path);
    }
}

TEST(DataFolder, IsCreatedOnFirstUse) {
    testing_support::TempDataFolder temp;
    std::string nested = temp.path + "/deeper/Pellora";
    DataFolder::SetOverride(nested);
    EXPECT_FALSE(fs::exists(nested));
    EXPECT_EQ(DataFolder::Resolve(), nested);
    EXPECT_FALSE(fs::exists(nested)) << "Resolve does not touch the disk";
    EXPECT_EQ(DataFolder::Path(), nested);
    EXPECT_TRUE(fs::is_directory(nested));
    EXPECT_EQ(DataFolder::File("Save.dat"), nested + "/Save.dat");
    // Path has to look at the disk on each call; remembering that it once made the folder would
    // fail here.
    fs::remove_all(nested);
    DataFolder::Path();
    EXPECT_TRUE(fs::is_directory(nested)) << "made again after removal";
}

TEST(DataFolder, RelativeOverrideIsMadeAbsolute) {
    testing_support::TempDataFolder temp;
    fs::path old = fs::current_path();
    // The working directory is changed only around SetOverride. Resolve runs after it is put back,
    // so the expected path comes out only if the relative name was made absolute when it was set.
    fs::current_path(temp.path);
    DataFolder::SetOverride("rel-data");
    fs::current_path(old);
    EXPECT_EQ(DataFolder::Resolve(), (fs::path(temp.path) / "rel-data").string());
}
