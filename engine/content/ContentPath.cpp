#include "engine/content/ContentPath.h"

#include <fmt/format.h>

#include <cctype>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <vector>

#ifndef PELLORA_SOURCE_CONTENT_DIR
#define PELLORA_SOURCE_CONTENT_DIR ""
#endif

namespace fs = std::filesystem;

namespace engine {

std::string ContentPath::Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            out += fmt::format("\\u{:04x}", u);
        else
            out += c;
    }
    return out;
}

bool ContentPath::Normalize(std::string_view raw, std::string& normalized, std::string& why) {
    normalized.clear();
    if (raw.empty()) {
        why = "an empty content path";
        return false;
    }
    // Every message below shows the path escaped; a control character is no part of a file name.
    std::string shown = Printable(raw);
    std::string_view path = shown;
    for (char c : raw)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            why = fmt::format("'{}' contains a control character; content paths are file names", path);
            return false;
        }
    if (path.front() == '/' || (path.size() > 1 && path[1] == ':')) {
        why = fmt::format("'{}' is an absolute path; content paths are relative to the content root", path);
        return false;
    }
    if (path.find('\\') != std::string_view::npos) {
        why = fmt::format("'{}' contains '\\'; content paths use '/'", path);
        return false;
    }
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string_view part =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part == "..") {
            why = fmt::format("'{}' leaves the content root ('..' is not allowed in content paths)", path);
            return false;
        }
        if (!part.empty() && part != ".") {
            if (!normalized.empty()) normalized += '/';
            normalized += part;
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    if (normalized.empty()) {
        why = fmt::format("'{}' names no file", path);
        return false;
    }
    return true;
}

namespace {
// The canonical form of each content root, worked out once: every file a level loads is resolved
// against the same root, and canonicalising it walks the file system. Only roots that exist are
// kept, so a root made later is still seen as it is. The loader's prefetch thread resolves too.
fs::path CanonicalRoot(const std::string& root) {
    static std::mutex mutex;
    static std::unordered_map<std::string, fs::path> known;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (auto it = known.find(root); it != known.end()) return it->second;
    }
    std::error_code ec;
    fs::path base = fs::weakly_canonical(fs::path(root), ec);
    if (ec) return fs::absolute(fs::path(root));
    if (fs::is_directory(base, ec)) {
        std::lock_guard<std::mutex> lock(mutex);
        known.emplace(root, base);
    }
    return base;
}
// The canonical form of a file below a canonical root. A file's folder is canonicalised once (a
// level list names hundreds of files in one folder, and each canonicalisation walks every folder
// on the way); only the file itself is then looked at, and followed in full when it is a link.
fs::path CanonicalFile(const fs::path& base, const std::string& rel, std::error_code& ec) {
    size_t slash = rel.find_last_of('/');
    if (slash == std::string::npos) return fs::weakly_canonical(base / rel, ec);
    fs::path folder = base / rel.substr(0, slash);
    static std::mutex mutex;
    static std::unordered_map<std::string, fs::path> known;
    fs::path canonicalFolder;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (auto it = known.find(folder.native()); it != known.end()) canonicalFolder = it->second;
    }
    if (canonicalFolder.empty()) {
        canonicalFolder = fs::weakly_canonical(folder, ec);
        if (ec) return {};
        if (!fs::is_directory(canonicalFolder, ec)) return fs::weakly_canonical(base / rel, ec);
        std::lock_guard<std::mutex> lock(mutex);
        known.emplace(folder.native(), canonicalFolder);
    }
    fs::path file = canonicalFolder / rel.substr(slash + 1);
    if (fs::is_symlink(fs::symlink_status(file, ec))) return fs::weakly_canonical(file, ec);
    ec.clear();
    return file;
}
}  // namespace

bool ContentPath::Resolve(const std::string& root, std::string_view path, std::string& file,
                          std::string& why) {
    std::string rel;
    if (!Normalize(path, rel, why)) return false;
    if (root.empty()) {
        why = "no content root is set";
        return false;
    }
    std::error_code ec;
    fs::path base = CanonicalRoot(root);
    fs::path full = CanonicalFile(base, rel, ec);
    if (ec) full = base / rel;
    // A symbolic link inside the root may still lead out of it.
    auto b = base.lexically_normal().string();
    auto f = full.lexically_normal().string();
    while (b.size() > 1 && b.back() == '/') b.pop_back();
    if (f.compare(0, b.size(), b) != 0 || (f.size() > b.size() && f[b.size()] != '/')) {
        why = fmt::format("'{}' resolves outside the content root", path);
        return false;
    }
    file = f;
    return true;
}

std::string ContentPath::Extension(std::string_view path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    std::string ext(path.substr(dot));
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

std::string ExecutableDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path().string();
}

namespace {
bool IsContentDir(const fs::path& dir) {
    std::error_code ec;
    return !dir.empty() && fs::is_regular_file(dir / "build.json", ec);
}
bool InBuildTree(fs::path dir) {
    std::error_code ec;
    for (int i = 0; i < 4 && !dir.empty(); ++i) {
        if (fs::exists(dir / "CMakeCache.txt", ec)) return true;
        if (dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    return false;
}
std::string Clean(const fs::path& p) {
    std::error_code ec;
    fs::path c = fs::weakly_canonical(p, ec);
    return (ec ? p : c).lexically_normal().string();
}
}  // namespace

std::string FindDefaultContentDir(std::string_view exeDirOverride) {
    fs::path exeDir =
        exeDirOverride.empty() ? fs::path(ExecutableDir()) : fs::path(std::string(exeDirOverride));
    fs::path source = PELLORA_SOURCE_CONTENT_DIR;
    if (!exeDir.empty()) {
        if (IsContentDir(exeDir / "content")) return Clean(exeDir / "content");
        if (InBuildTree(exeDir) && IsContentDir(source)) return Clean(source);
        if (IsContentDir(exeDir / ".." / "share" / "pellora" / "content"))
            return Clean(exeDir / ".." / "share" / "pellora" / "content");
    }
    if (IsContentDir(source)) return Clean(source);
    return {};
}

}  // namespace engine
