/*
 * Finds the per-user data folder, creates it on demand and decides whether this process may write
 * into it. Resolve reads the override and the environment anew at each call, and the other methods
 * build on its answer, so a changed setting takes effect at the next use. The lock state is a
 * single record for one folder at a time, reached under a mutex; when the resolved folder differs
 * from the recorded one, the old lock is dropped first.
 */
#include "engine/platform/DataFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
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
// The lock this process holds (or was refused) on one folder.
struct FolderLock {
    // The folder the two fields below speak of. An fd of 0 or more means the lock is held, refused
    // means another holder was found, and neither means the next MayWrite tries again.
    std::string folder;
    int fd = -1;
    bool refused = false;
    void Release() {
        if (fd >= 0) ::close(fd);  // closing the last descriptor drops the flock
        fd = -1;
        refused = false;
        folder.clear();
    }
};
FolderLock& Lock() {
    static FolderLock lock;
    return lock;
}
// Worlds on other threads (the validator's) save too.
std::mutex& LockMutex() {
    static std::mutex m;
    return m;
}
std::string Absolute(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(path), ec);
    // The path is returned unchanged when the current directory cannot be determined.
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
    // Without HOME the system's temporary folder stands in for it.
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
    std::lock_guard guard(LockMutex());
    // Compares the resolved folders, so setting the same folder again keeps the lock, while a real
    // change lets another instance have the old folder at once.
    if (Lock().folder != Resolve()) Lock().Release();
}

bool DataFolder::MayWrite() {
    std::lock_guard guard(LockMutex());
    FolderLock& lock = Lock();
    std::string folder = Resolve();
    if (lock.folder != folder) {
        lock.Release();
        lock.folder = folder;
    }
    if (lock.fd >= 0) return true;
    if (lock.refused) return false;
    // The folder must exist before the lock file can be created in it.
    Path();
    std::string file = Join(folder, kLockFileName);
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return true;  // a read-only folder, say: the writes themselves fail and say so
    // LOCK_NB makes a lock held elsewhere fail at once instead of blocking the game.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        lock.fd = fd;
        return true;
    }
    // Saved before close, which may change errno.
    bool held = errno == EWOULDBLOCK;
    ::close(fd);
    if (!held) return true;  // no locks on this file system
    // Remembering the refusal makes later calls return early, so the warning appears once and the
    // lock is not retried for this folder.
    lock.refused = true;
    Log::Warningf("Another instance of the game is running on the data folder '{}': this one plays on but writes "
                  "no saves, preferences or analytics there.",
                  folder);
    return false;
}

bool DataFolder::MayWrite(std::string_view filePath) {
    // Drops a trailing slash, so that "/data/x/" and "/data/x" compare equal.
    auto normal = [](const std::string& path) {
        fs::path p = fs::path(path).lexically_normal();
        return p.has_filename() || !p.has_parent_path() ? p : p.parent_path();
    };
    if (normal(fs::path(Absolute(std::string(filePath))).parent_path().string()) != normal(Resolve())) return true;
    return MayWrite();
}

std::string DataFolder::Join(std::string_view a, std::string_view b) {
    if (!b.empty() && b.front() == '/') return std::string(b);
    if (a.empty()) return std::string(b);
    std::string out(a);
    // Join("/data", "x") and Join("/data/", "x") both give "/data/x"; an empty b leaves a ending
    // in a slash.
    if (out.back() != '/') out += '/';
    out += b;
    return out;
}

}  // namespace engine
