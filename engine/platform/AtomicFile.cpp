#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {
namespace {
bool Fail(std::string* error, std::string what) {
    if (error) *error = std::move(what);
    return false;
}
std::string Errno(const char* step, const std::string& path) {
    return std::string(step) + " '" + path + "': " + std::strerror(errno);
}
void SyncFolderOf(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) folder = ".";
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // best effort: some file systems refuse to sync folders
    ::close(fd);
}
}  // namespace

std::string AtomicFile::TemporaryPath(std::string_view path) {
    return std::string(path) + ".tmp";
}

bool AtomicFile::Write(const std::string& path, std::string_view bytes, std::string* error,
                       const BeforeRenameHook& beforeRename) {
    const std::string temp = TemporaryPath(path);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(error, Errno("cannot create", temp));
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            std::string why = Errno("cannot write", temp);
            ::close(fd);
            ::unlink(temp.c_str());
            return Fail(error, why);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        std::string why = Errno("cannot flush", temp);
        ::close(fd);
        ::unlink(temp.c_str());
        return Fail(error, why);
    }
    if (::close(fd) != 0) {
        std::string why = Errno("cannot close", temp);
        ::unlink(temp.c_str());
        return Fail(error, why);
    }
    if (beforeRename && !beforeRename()) return Fail(error, "stopped before renaming '" + temp + "'");
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        std::string why = Errno("cannot rename", temp);
        ::unlink(temp.c_str());
        return Fail(error, why);
    }
    SyncFolderOf(path);
    return true;
}

bool AtomicFile::Read(const std::string& path, std::string& bytes, std::string* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(error, Errno("cannot open", path));
    bytes.clear();
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            std::string why = Errno("cannot read", path);
            ::close(fd);
            return Fail(error, why);
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace engine
