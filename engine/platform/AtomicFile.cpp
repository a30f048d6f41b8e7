/*
 * Replaces, reads and sets aside whole files with plain POSIX calls, reporting failure through a
 * bool or empty string plus an optional error text. Write fills a new temporary file beside the
 * target, syncs and closes it, renames it over the target and then syncs the folder; that order is
 * what keeps a half-written file from appearing under the real name. The temporary name follows
 * one pattern, which TemporaryFiles recognises so that a successful Write can sweep up leftovers.
 * Read loads a file in pieces, and MoveAside renames a file to a numbered spare name. Nothing is
 * kept between calls.
 */
#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;
namespace {
constexpr std::string_view kTemporaryMark = ".tmp.";

bool Fail(std::string* error, std::string what) {
    if (error) *error = std::move(what);
    return false;
}
// std::strerror is not thread-safe; the category's message is.
std::string Errno(const char* step, const std::string& path, int code = errno) {
    // The default argument reads errno afresh at each call, so callers build this text before
    // close or unlink can overwrite the code.
    return std::string(step) + " '" + path + "': " + std::generic_category().message(code);
}
// Syncing the folder makes the rename itself last through a power cut, since syncing the file
// covers only its contents. A failure here is not reported, because the new file is already in
// place.
void SyncFolderOf(const std::string& path) {
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) folder = ".";
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);  // best effort: some file systems refuse to sync folders
    ::close(fd);
}
// One write call may accept fewer bytes than asked: with 10 bytes left and 4 taken, p moves on by
// 4 and the loop tries the other 6. A call interrupted by a signal is repeated, and empty input
// succeeds without writing.
bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}
// Looks at the link itself, so a dangling link counts as taken. A status that cannot be read also
// counts as taken, since only a clear "not found" frees the name.
bool Taken(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}
}  // namespace

std::vector<std::string> AtomicFile::TemporaryFiles(std::string_view path) {
    std::vector<std::string> found;
    fs::path target(path);
    fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    std::string prefix = target.filename().string() + std::string(kTemporaryMark);
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // The 6 stands for the characters mkostemp puts in place of XXXXXX. For "save.json" the
        // prefix "save.json.tmp." has 14 characters, so only names of exactly 20 match.
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0)
            found.push_back((folder / name).string());
    }
    return found;
}

bool AtomicFile::Write(const std::string& path, std::string_view bytes, std::string* error,
                       const BeforeRenameHook& beforeRename) {
    // mkostemp opens with O_CREAT | O_EXCL under a fresh name: a link planted under any name is
    // never opened, and two writers never share a temporary file.
    std::string temp = path;
    // The temporary file sits in the target's own folder because rename cannot cross file systems.
    temp.append(kTemporaryMark).append("XXXXXX");
    int fd = ::mkostemp(temp.data(), O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return Fail(error, Errno("cannot create a temporary file for", path));
    auto abandon = [&](const char* step) {
        // The reason is taken first, as the two calls below may change errno.
        std::string why = Errno(step, temp);
        ::close(fd);
        ::unlink(temp.c_str());
        return Fail(error, why);
    };
    if (!WriteAll(fd, bytes)) return abandon("cannot write");
    // Without this sync the rename could reach the disk before the data, and a crash would leave
    // an empty or partial file under the real name.
    if (::fsync(fd) != 0) return abandon("cannot flush");
    // A failed close does not go through abandon, which would close the same descriptor a second
    // time.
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
    // What earlier crashes left behind.
    for (const std::string& stale : TemporaryFiles(path)) ::unlink(stale.c_str());
    return true;
}

bool AtomicFile::Read(const std::string& path, std::string& bytes, std::string* error, Links links) {
    // O_NONBLOCK: a FIFO planted in place of the file must not hang the open.
    int flags = O_RDONLY | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW | O_NONBLOCK : 0);
    int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        if (errno == ELOOP && links == Links::Refuse) return Fail(error, "'" + path + "' is a link; it is not followed");
        return Fail(error, Errno("cannot open", path));
    }
    if (links == Links::Refuse) {
        // The check asks the open descriptor rather than the path, so it describes the very file
        // that is read below.
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            return Fail(error, "'" + path + "' is not a regular file");
        }
    }
    // The caller's text stays untouched if opening fails, but after a read error it holds whatever
    // arrived before the error.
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

std::string AtomicFile::MoveAside(const std::string& path, std::string* error) {
    std::string target;
    fs::file_time_type oldest = fs::file_time_type::max();
    for (int n = 0; n < kMaxSetAside; ++n) {
        std::string candidate = n == 0 ? path + ".corrupt" : fmt::format("{}.corrupt.{}", path, n);
        if (!Taken(candidate)) {
            target = candidate;
            break;
        }
        std::error_code ec;
        fs::file_time_type written = fs::last_write_time(candidate, ec);
        // Only a strictly older file takes over, so between equal times the lower number is kept.
        if (!ec && written < oldest) oldest = written, target = candidate;
    }
    // Reached when every name is taken and none of their write times could be used.
    if (target.empty()) target = path + ".corrupt";
    std::error_code ec;
    fs::rename(path, target, ec);  // renames a link itself, never what it points to
    if (ec) {
        if (error) *error = "cannot move '" + path + "' aside to '" + target + "': " + ec.message();
        return {};
    }
    return target;
}

}  // namespace engine
