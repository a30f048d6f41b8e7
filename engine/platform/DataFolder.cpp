#include "engine/platform/DataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace fs = std::filesystem;
namespace {
std::string& Override() {
    static std::string path;
    return path;
}
std::string Environment(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}
std::string Absolute(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(path), ec);
    if (ec) return path;
    return p.lexically_normal().string();
}
}  // namespace

std::string DataFolder::Resolve() {
    if (!Override().empty()) return Override();
    std::string env = Environment(kEnvironmentVariable);
    if (!env.empty()) return Absolute(env);
    // XDG: a relative XDG_DATA_HOME is invalid and must be ignored.
    std::string xdg = Environment("XDG_DATA_HOME");
    if (!xdg.empty() && fs::path(xdg).is_absolute()) return Join(xdg, kFolderName);
    std::string home = Environment("HOME");
    if (home.empty()) home = fs::temp_directory_path().string();
    return Join(Join(home, ".local/share"), kFolderName);
}

std::string DataFolder::Path() {
    std::string path = Resolve();
    std::error_code ec;
    if (!fs::is_directory(path, ec)) {
        fs::create_directories(path, ec);
        if (ec) Log::Errorf("DataFolder: cannot create '{}': {}", path, ec.message());
    }
    return path;
}

void DataFolder::SetOverride(std::string_view path) {
    Override() = path.empty() ? std::string() : Absolute(std::string(path));
}

std::string DataFolder::Join(std::string_view a, std::string_view b) {
    if (!b.empty() && b.front() == '/') return std::string(b);
    if (a.empty()) return std::string(b);
    std::string out(a);
    if (out.back() != '/') out += '/';
    out += b;
    return out;
}

}  // namespace engine
