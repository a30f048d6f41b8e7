/*
 * Loads data assets, files of registered kinds and templates from the content root, and caches
 * them by normalized path so that later requests share one object. Loads started through LoadOrLog
 * or AddTemplate run in a transaction: the Require functions below them throw ContentError, and
 * the outermost transaction then takes back what was added to the caches. File contents come from
 * the prefetched files of a build, else from the shared ContentFileCache if one is set, else from
 * disk. Loaders and the cache pointer belong to the process, not to one Content.
 */
#include "engine/content/Content.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <filesystem>
#include <unordered_set>

#include "engine/content/ContentPath.h"
#include "engine/content/DataAsset.h"
#include "engine/content/FieldJson.h"
#include "engine/core/Scene.h"
#include "engine/content/ObjectBuilder.h"
#include "engine/content/PlatformLink.h"
#include "engine/content/Template.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

using nlohmann::json;

namespace engine {

namespace {
// The map is created on first use, so a loader can be registered during static initialization. It
// has no lock: registering must not overlap with a Prefetch on another thread.
std::unordered_map<std::string, FileLoader>& FileLoaders() {
    static std::unordered_map<std::string, FileLoader> loaders;
    return loaders;
}

// The atomic covers only the pointer; the cache guards its entries with its own mutex. The cache
// is not owned here and must outlive everyone who may still be using it.
std::atomic<ContentFileCache*> g_fileCache{nullptr};

std::string SizeText(std::uintmax_t bytes) {
    constexpr std::uintmax_t mib = 1u << 20;
    // Whole mebibytes are shown without a fraction: 16777216 gives "16 MiB", 1572864 gives "1.5
    // MiB", and 1023 gives "1023 bytes".
    if (bytes >= mib && bytes % mib == 0) return fmt::format("{} MiB", bytes / mib);
    if (bytes >= mib) return fmt::format("{:.1f} MiB", static_cast<double>(bytes) / mib);
    return fmt::format("{} bytes", bytes);
}

// A size over `limit` as a person can tell it from the limit: a file one byte too large is not
// "16.0 MiB; at most 16 MiB".
std::string SizeOverLimitText(std::uintmax_t bytes, std::uintmax_t limit) {
    std::string shown = SizeText(bytes);
    // Compares the rounded number with the limit's. For 16777217 bytes against 16 MiB both read
    // "16.0", so the exact "16777217 bytes" is shown instead.
    if (bytes >= (1u << 20) &&
        shown.substr(0, shown.find(' ')) == fmt::format("{:.1f}", static_cast<double>(limit) / (1u << 20)))
        return fmt::format("{} bytes", bytes);
    return shown;
}

const char* FileKindName(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// Used on the path before opening and again on the open descriptor. The reason is worded to follow
// a file name, and is written only on failure.
bool CheckStat(const struct stat& st, std::uintmax_t limit, std::string& why) {
    if (!S_ISREG(st.st_mode)) {
        why = std::string("is ") + FileKindName(st.st_mode) + "; only regular files are read";
        return false;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > limit) {
        why = fmt::format("is {}; files of this kind may be at most {}",
                          SizeOverLimitText(static_cast<std::uintmax_t>(st.st_size), limit), SizeText(limit));
        return false;
    }
    return true;
}

// A content read through the run's shared cache when there is one: read once, then served.
bool ReadText(const std::string& file, std::string& text, std::string& why) {
    ContentFileCache* cache = g_fileCache;
    if (cache)
        if (auto e = cache->Find(file)) {
            // Failures are served from the cache as well, so a file that could not be read gives
            // the same reason each time. An entry with neither an error nor text falls through to
            // a real read.
            if (!e->error.empty()) {
                why = e->error;
                return false;
            }
            if (e->text) {
                text = *e->text;
                return true;
            }
        }
    bool ok = Content::ReadFileText(file, ContentLimits::kMaxJsonBytes, text, why);
    if (cache) {
        ContentFileCache::Entry e;
        if (ok)
            e.text = std::make_shared<const std::string>(text);
        else
            e.error = why;
        cache->Put(file, std::move(e));
    }
    return ok;
}

// The decoded form of a registered kind of file, through the shared cache when there is one.
std::any Decode(const FileLoader& loader, const std::string& file) {
    // Gives the decoded value or throws. A remembered failure is thrown again as a runtime_error
    // with the first message, without touching the file.
    ContentFileCache* cache = g_fileCache;
    if (cache)
        if (auto e = cache->Find(file)) {
            if (!e->error.empty()) throw std::runtime_error(e->error);
            if (e->decoded.has_value()) return e->decoded;
        }
    std::string why;
    ContentFileCache::Entry e;
    try {
        if (!Content::CheckFile(file, ContentLimits::kMaxFileBytes, why)) throw std::runtime_error(why);
        // A loader without a decode function gets the resolved file name as its decoded value, and
        // its create step works from that.
        e.decoded = loader.decode ? loader.decode(file) : std::any(file);
    } catch (const std::exception& x) {
        if (cache) {
            e.error = x.what();
            cache->Put(file, std::move(e));
        }
        // Rethrows the original exception with its type, whether or not a cache kept the message.
        throw;
    }
    // The cache gets a copy of the entry, since the value itself is returned below.
    if (cache) cache->Put(file, e);
    return std::move(e.decoded);
}

// Line and column (from 1) of a byte offset.
std::string Place(const std::string& text, size_t byte) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n')
            ++line, column = 1;
        else
            ++column;
    }
    return fmt::format("line {}, column {}", line, column);
}

// Where arrays and objects nest deeper than `limit`, found without parsing (linear, no allocation);
// npos when they do not.
size_t TooDeepAt(const std::string& text, int limit) {
    // Run before parsing, so that recursive walks over the document, such as CollectReferences,
    // have a bounded depth. With a limit of 2, "[[[" gives offset 2. Brackets inside strings do
    // not count, and a backslash skips the next character so that an escaped quote does not end
    // the string. Unbalanced closing brackets are left for the parser to report.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string::npos;
}

// A message about a path at the place that names it; a top-level call names the path itself.
[[noreturn]] void FailAt(std::string_view fromFile, std::string_view fromPointer, std::string_view path,
                         std::string_view what) {
    if (fromFile.empty()) throw ContentError(Content::Printable(path) + ": " + std::string(what));
    throw ContentError(ContentMessage(fromFile, fromPointer, what));
}

constexpr std::string_view kFrom = " (referenced at ";

// An error inside a referenced file says once where the first reference to it was.
[[noreturn]] void Rethrow(const ContentError& e, std::string_view fromFile, std::string_view fromPointer) {
    std::string m = e.what();
    // The innermost reference adds its place first; the callers further out find the marker in the
    // message and pass it on unchanged.
    if (!fromFile.empty() && m.find(kFrom) == std::string::npos)
        m += std::string(kFrom) + std::string(fromFile) + ": " +
             std::string(fromPointer.empty() ? "/" : fromPointer) + ")";
    throw ContentError(m);
}

void CollectReferences(const json& j, std::vector<std::string>& out) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            // Goes by key name alone, without knowing the field types, so the result is a list of
            // candidates. A non-string value under these keys is searched like any other.
            if ((it.key() == "template" || it.key() == "asset") && it->is_string())
                out.push_back(it->get<std::string>());
            else
                CollectReferences(*it, out);
        }
    } else if (j.is_array()) {
        for (auto& e : j) CollectReferences(e, out);
    }
}
}  // namespace

// ---------------------------------------------------------------- setup

Content::Content(World& world) : world_(world), root_(FindDefaultContentDir()) {
    LinkContentToPlatform(*this);
}

Content::~Content() {
    // Templates first: their prototypes hold assets.
    templates_.clear();
    assets_.clear();
}

void Content::SetRoot(std::string dir) {
    root_ = std::move(dir);
    SetPlatformContentRoot(*this);
}

bool Content::Resolve(std::string_view path, std::string& file, std::string& why) const {
    return ContentPath::Resolve(root_, path, file, why);
}

void Content::RegisterFileLoader(std::string extension, FileLoader loader) {
    // Replaces a loader already registered for the extension. Extensions include the dot, and
    // ".json" is handled by the loading code before loaders are consulted.
    FileLoaders()[std::move(extension)] = std::move(loader);
}
void Content::UnregisterFileLoader(const std::string& extension) {
    FileLoaders().erase(extension);
}
// The pointer stays valid while other loaders are added, since unordered_map does not move its
// elements, but not after this extension is unregistered.
const FileLoader* Content::FindFileLoader(std::string_view extension) {
    auto& l = FileLoaders();
    auto it = l.find(std::string(extension));
    return it == l.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------- transactions and prefetching

Content::Transaction::Transaction(Content& content)
    : content_(content), outermost_(content.transactionDepth_++ == 0) {
    // Only the outermost transaction starts with empty lists. Additions of an inner one join them,
    // and stay or go with the outermost.
    if (outermost_) {
        content_.addedAssets_.clear();
        content_.addedTemplates_.clear();
    }
}

Content::Transaction::~Transaction() {
    --content_.transactionDepth_;
    if (!outermost_) return;
    // Reached without Commit when an exception leaves the scope, or when the owner simply did not
    // commit.
    if (!committed_) content_.Rollback();
    content_.addedAssets_.clear();
    content_.addedTemplates_.clear();
}

void Content::Rollback() {
    // Templates go before assets because their prototypes hold assets, and the newest go first. A
    // path that is no longer in the map is no problem: erase then does nothing.
    for (auto it = addedTemplates_.rbegin(); it != addedTemplates_.rend(); ++it) templates_.erase(*it);
    for (auto it = addedAssets_.rbegin(); it != addedAssets_.rend(); ++it) assets_.erase(*it);
}

Content::PrefetchScope::PrefetchScope(Content& content, PrefetchedFiles* files)
    : content_(content), previous_(content.prefetched_) {
    // The files are borrowed and must outlive the scope. Loads take entries out of them. Scopes
    // may nest, as the destructor puts the previous pointer back.
    content_.prefetched_ = files;
}
Content::PrefetchScope::~PrefetchScope() {
    content_.prefetched_ = previous_;
}

json Content::ParseJsonText(const std::string& text, std::string_view file) {
    if (size_t at = TooDeepAt(text, ContentLimits::kMaxJsonDepth); at != std::string::npos)
        throw ContentError(fmt::format("{}: {}: arrays and objects nested deeper than {} levels", Printable(file),
                                       Place(text, at), ContentLimits::kMaxJsonDepth));
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        // The parser's message has its own position up to "column N: ". That part is cut off, as
        // Place gives the position in the same form as the other errors here.
        std::string reason = e.what();
        if (size_t c = reason.find("column "); c != std::string::npos)
            if (size_t colon = reason.find(": ", c); colon != std::string::npos)
                reason = reason.substr(colon + 2);
        // The parser counts bytes from 1, so byte 1 is offset 0; a byte of 0 is treated as the
        // start of the text.
        throw ContentError(fmt::format("{}: {}: malformed JSON: {}", Printable(file),
                                       Place(text, e.byte > 0 ? e.byte - 1 : 0), reason));
    } catch (const json::exception& e) {
        // A number too large for any type ("1e999"), and whatever else the parser refuses: the
        // message names the text, which is searched for its place.
        std::string reason = e.what();
        if (size_t b = reason.find("] "); b != std::string::npos) reason = reason.substr(b + 2);
        std::string place = "malformed JSON";
        // Takes the first quoted piece of the message, such as 1e999, and reports its first
        // occurrence in the text. If nothing is quoted or found, the message goes without a place.
        if (size_t q = reason.find('\''); q != std::string::npos)
            if (size_t q2 = reason.find('\'', q + 1); q2 != std::string::npos)
                if (size_t at = text.find(reason.substr(q + 1, q2 - q - 1)); at != std::string::npos)
                    place = Place(text, at) + ": malformed JSON";
        throw ContentError(fmt::format("{}: {}: {}", Printable(file), place, reason));
    }
}

bool Content::ReadJsonFile(const std::string& file, std::string& text, std::string& why) {
    return ReadText(file, text, why);
}

bool Content::CheckFile(const std::string& file, std::uintmax_t limit, std::string& why) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) {
        why = errno == ENOENT || errno == ENOTDIR ? "does not exist" : "cannot be read";
        return false;
    }
    return CheckStat(st, limit, why);
}

bool Content::ReadFileText(const std::string& file, std::uintmax_t limit, std::string& text, std::string& why) {
    // Checked before the open: opening a FIFO for reading blocks until a writer comes.
    if (!CheckFile(file, limit, why)) return false;
    // The path may have become a FIFO since the check; O_NONBLOCK keeps the open from waiting for
    // a writer. O_CLOEXEC keeps the descriptor out of programs started meanwhile.
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        why = "cannot be opened";
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !CheckStat(st, limit, why)) {  // swapped for something else meanwhile
        // A failed fstat gives no reason of its own, while CheckStat does.
        if (why.empty()) why = "cannot be read";
        ::close(fd);
        return false;
    }
    text.clear();
    text.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        // A signal interrupted the read before any data came; this is no error, so it is tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = "cannot be read";
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<size_t>(n));
        // A file of exactly the limit passes. Testing after each block keeps a growing file from
        // filling memory: at most one buffer is read beyond the limit. Callers may use the text
        // only when true is returned.
        if (text.size() > limit) {  // grew while being read
            why = fmt::format("is more than {}; files of this kind may be at most that", SizeText(limit));
            ::close(fd);
            return false;
        }
    }
    ::close(fd);
    return true;
}

std::string Content::Printable(std::string_view text) {
    return ContentPath::Printable(text);
}

void Content::RequireEveryField(Object& object, const json& fields, const std::string& file,
                                const std::string& pointer) {
    // Throws at the first declared field that is absent. If the given JSON is not an object, every
    // declared field counts as absent.
    for (const DeclaredField& f : DeclaredFields(object))
        if (!fields.is_object() || !fields.contains(f.name))
            throw ContentError(ContentMessage(file, pointer,
                                              fmt::format("the field '{}' is missing (every field of {} must be given)",
                                                          f.name, object.Type().fullName)));
}

// ---------------------------------------------------------------- the shared file cache

std::shared_ptr<const ContentFileCache::Entry> ContentFileCache::Find(const std::string& file) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = entries_.find(file);
    // The shared pointer to a const entry stays usable after the lock is released, without copying
    // the contents.
    return it == entries_.end() ? nullptr : it->second;
}

void ContentFileCache::Put(const std::string& file, Entry entry) {
    std::lock_guard<std::mutex> lock(mutex_);
    // emplace keeps an existing entry: when two threads miss on the same file and both read it,
    // the first Put wins and the second is dropped.
    entries_.emplace(file, std::make_shared<const Entry>(std::move(entry)));
}

size_t ContentFileCache::Reads() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Counts the files remembered, failed ones included. Two threads reading the same file at once
    // add one.
    return entries_.size();
}

ContentFileCache::Scope::Scope(ContentFileCache& cache) { g_fileCache = &cache; }
// Leaving a scope sets the pointer to null rather than to an earlier cache, so scopes are to be
// used one at a time.
ContentFileCache::Scope::~Scope() { g_fileCache = nullptr; }
ContentFileCache* ContentFileCache::Current() { return g_fileCache; }

// Walks the references breadth first from the start file, reading and decoding ahead of the build.
// It uses no Content object and reports nothing: a file skipped here, or left over at the bound of
// 4096, is loaded when the build asks for it. Results are stored under normalized paths except for
// the start, which is kept as given and so must already be normalized to be found later.
PrefetchedFiles Content::Prefetch(const std::string& root, const std::string& start) {
    PrefetchedFiles out;
    std::deque<std::string> queue{start};
    std::unordered_set<std::string> seen{start};
    while (!queue.empty() && out.files.size() < 4096) {
        std::string path = std::move(queue.front());
        queue.pop_front();
        std::string file, why, text;
        if (!ContentPath::Resolve(root, path, file, why)) continue;  // the build reports it, in place
        std::string ext = ContentPath::Extension(path);
        if (ext != ".json") {
            const FileLoader* loader = FindFileLoader(ext);
            // Without a decode function there is no work to do ahead.
            if (!loader || !loader->decode) continue;
            PrefetchedFiles::File f;
            try {
                f.decoded = Decode(*loader, file);
            } catch (const std::exception& e) {
                continue;  // decoded again on the main thread, which reports it where it is referenced
            }
            out.files.emplace(path, std::move(f));
            continue;
        }
        if (!ReadText(file, text, why)) continue;  // read again where it is referenced, which reports it
        PrefetchedFiles::File f;
        f.isJson = true;
        try {
            f.json = ParseJsonText(text, path);
        } catch (const ContentError& e) {
            // A parse error is stored and thrown by ReadJson when the build reaches the file. The
            // JSON stays null then, so no references are collected from it.
            f.error = e.what();
        }
        std::vector<std::string> refs;
        CollectReferences(f.json, refs);
        for (auto& r : refs) {
            std::string norm;
            // Marked as seen when queued, not when read, so files that refer to each other end the
            // walk and different spellings of one path are read once.
            if (ContentPath::Normalize(r, norm, why) && seen.insert(norm).second) queue.push_back(norm);
        }
        out.files.emplace(path, std::move(f));
    }
    return out;
}

// Expects a normalized path, the form in which prefetched files are keyed. fromFile and
// fromPointer name the place of the reference for error messages and are empty for a top-level
// call.
json Content::ReadJson(const std::string& path, std::string_view fromFile, std::string_view fromPointer) {
    if (prefetched_) {
        auto it = prefetched_->files.find(path);
        if (it != prefetched_->files.end() && it->second.isJson) {
            if (!it->second.error.empty()) throw ContentError(it->second.error);
            json doc = std::move(it->second.json);  // each file is read once per build
            // The document was moved out, so its entry must go: a later read of the same path then
            // takes the normal way instead of finding an empty document.
            prefetched_->files.erase(it);
            return doc;
        }
    }
    std::string file, why, text;
    if (!Resolve(path, file, why)) FailAt(fromFile, fromPointer, path, why);
    if (!ReadText(file, text, why)) {
        // Asks again whether the file exists, only to tell a missing file from one that is there
        // but was refused.
        std::error_code ec;
        if (!std::filesystem::exists(file, ec))
            FailAt(fromFile, fromPointer, path, "no file '" + Printable(path) + "' in the content root");
        FailAt(fromFile, fromPointer, path, "'" + Printable(path) + "' " + why);
    }
    return ParseJsonText(text, path);
}

// ---------------------------------------------------------------- assets

namespace {
// One load as a whole: committed when it succeeds; what it raises is logged (and kept in `error`
// when given) and gives null.
template <class F>
auto LoadOrLog(Content& content, std::string_view path, F&& load, std::string* error = nullptr)
    -> decltype(load()) {
    // The transaction lives inside the try block, so its rollback is done before the error is
    // logged. An exception of another type also rolls back, but goes on to the caller. On success
    // the caller's error string is left untouched.
    std::string message;
    try {
        Content::Transaction tx(content);
        auto loaded = load();
        tx.Commit();
        return loaded;
    } catch (const ContentError& e) {
        message = e.what();
    } catch (const json::exception& e) {
        message = Content::Printable(path) + ": " + e.what();
    }
    Log::Error(message);
    if (error) *error = std::move(message);
    return nullptr;
}
}  // namespace

std::shared_ptr<Object> Content::LoadAsset(std::string_view path, const TypeInfo& type) {
    return LoadOrLog(*this, path, [&] { return RequireAsset(path, type, {}, {}); });
}

std::shared_ptr<Object> Content::FindLoadedAsset(std::string_view path) const {
    std::string norm, why;
    if (!ContentPath::Normalize(path, norm, why)) return nullptr;
    // Looks only in the two caches and loads nothing, so null can also mean that the path has not
    // been loaded yet.
    if (auto it = assets_.find(norm); it != assets_.end()) return it->second;
    if (auto it = templates_.find(norm); it != templates_.end()) return it->second;
    return nullptr;
}

const std::string* Content::PathOf(const Object& asset) const {
    // Compares addresses, one entry after another. The returned pointer refers to the map's own
    // key and is valid only while that entry stays.
    for (auto& [path, a] : assets_)
        if (a.get() == &asset) return &path;
    for (auto& [path, t] : templates_)
        if (t.get() == &asset) return &path;
    return nullptr;
}

size_t Content::ReleaseUnusedAssets() {
    size_t released = 0;
    for (bool again = true; again;) {
        again = false;
        for (auto it = assets_.begin(); it != assets_.end();) {
            // A count of 1 means that only this cache holds the asset. If A holds B and B is
            // visited first, B stays in that round; erasing A frees it, and the next round removes
            // it, giving 2. Templates are not released here, so what they hold stays too.
            if (it->second.use_count() == 1) {
                it = assets_.erase(it);  // may release what it held: go round once more
                ++released;
                again = true;
            } else {
                ++it;
            }
        }
    }
    return released;
}

std::shared_ptr<Object> Content::RequireAsset(std::string_view path, const TypeInfo& type,
                                              std::string_view fromFile, std::string_view fromPointer) {
    if (type.IsA(Template::StaticType())) return RequireTemplate(path, fromFile, fromPointer);
    std::string norm, why;
    if (!ContentPath::Normalize(path, norm, why)) FailAt(fromFile, fromPointer, path, why);
    std::shared_ptr<Object> a;
    if (auto it = assets_.find(norm); it != assets_.end()) {
        a = it->second;
    } else {
        try {
            a = LoadAssetFile(norm, fromFile, fromPointer);
        } catch (const ContentError& e) {
            Rethrow(e, fromFile, fromPointer);
        }
    }
    // Cached assets are checked as well, since one path may be requested as different types.
    // Asking for a base type is fine.
    if (!a->Type().IsA(type))
        FailAt(fromFile, fromPointer, norm,
               "'" + norm + "' is a " + a->Type().fullName + ", not a " + type.fullName);
    return a;
}

std::shared_ptr<Object> Content::LoadAssetFile(const std::string& path, std::string_view fromFile,
                                               std::string_view fromPointer) {
    std::string ext = ContentPath::Extension(path);
    if (ext != ".json") {
        const FileLoader* loader = FindFileLoader(ext);
        if (!loader)
            FailAt(fromFile, fromPointer, path, "no loader for '" + ext + "' files ('" + path + "')");
        std::any decoded;
        // Set only when the prefetch holds a decoded value for this path; a file it skipped is
        // resolved and decoded here, where errors can name the reference.
        PrefetchedFiles::File* pre = nullptr;
        if (prefetched_)
            if (auto it = prefetched_->files.find(path);
                it != prefetched_->files.end() && it->second.decoded.has_value())
                pre = &it->second;
        if (pre) {
            decoded = std::move(pre->decoded);
            // The prefetched value is used once. If the path is loaded again after its asset was
            // released, it is decoded anew.
            pre->decoded.reset();
        } else {
            std::string file, why;
            if (!Resolve(path, file, why)) FailAt(fromFile, fromPointer, path, why);
            std::error_code ec;
            if (!std::filesystem::exists(file, ec))
                FailAt(fromFile, fromPointer, path, "no file '" + path + "' in the content root");
            try {
                decoded = Decode(*loader, file);
            } catch (const std::exception& e) {
                throw ContentError(path + ": cannot read: " + e.what());
            }
        }
        std::shared_ptr<Object> a;
        try {
            a = loader->create(decoded, path);
        } catch (const std::exception& e) {
            throw ContentError(path + ": " + e.what());
        }
        if (!a) throw ContentError(path + ": the " + ext + " loader made nothing");
        if (auto* d = dynamic_cast<DataAsset*>(a.get())) d->contentPath_ = path;
        // Entered only after create succeeded, so a failing loader leaves no cache entry. The path
        // is also noted for the transaction to undo.
        assets_[path] = a;
        addedAssets_.push_back(path);
        return a;
    }

    json doc = ReadJson(path, fromFile, fromPointer);
    FieldReader reader(this, path);
    if (!doc.is_object())
        reader.Fail("", "expected a data asset {\"type\": \"Full.Type.Name\", \"fields\": {...}}");
    // Unknown keys are errors, so a misspelt "feilds" fails at /feilds instead of leaving the
    // asset with its defaults.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "type" && it.key() != "fields")
            reader.Fail(JsonPointer("", it.key()),
                        "unknown key '" + it.key() + "' in a data asset (type, fields)");
    auto t = doc.find("type");
    if (t == doc.end() || !t->is_string())
        reader.Fail("/type", "a data asset needs \"type\": \"Full.Type.Name\"");
    const std::string& typeName = t->get_ref<const std::string&>();
    const TypeInfo* info = TypeRegistry::Find(typeName);
    if (!info) reader.Fail("/type", "unknown type '" + typeName + "'");
    // The type must derive from DataAsset, which the static_cast below relies on, and must have a
    // create function.
    if (!info->IsA(DataAsset::StaticType()) || !info->create)
        reader.Fail("/type", "'" + typeName + "' is not a data asset type that can be made");
    std::shared_ptr<Object> a(info->create());
    auto* d = static_cast<DataAsset*>(a.get());
    d->contentPath_ = path;
    d->SetName(Scene::NameFromPath(path));
    // In the cache before its fields are read: assets that refer back to it get this same object.
    assets_[path] = a;
    addedAssets_.push_back(path);
    try {
        auto f = doc.find("fields");
        // "fields" may be left out, and the asset then keeps its initial values, unless its type
        // requires every field: the check below treats the missing object as an empty one.
        if (f != doc.end()) reader.ReadFields(*a, *f, "/fields");
        if (d->EveryFieldRequired()) RequireEveryField(*a, f != doc.end() ? *f : json::object(), path, "/fields");
        // Runs after the asset's own fields are read. An asset that refers back to this one may
        // still be in the middle of its own reading.
        a->OnValidate();
    } catch (...) {
        // The asset was cached half read, so it is removed at once and not left to the
        // transaction. Its path stays in addedAssets_, where a later rollback finds nothing to
        // erase.
        assets_.erase(path);
        throw;
    }
    return a;
}

// ---------------------------------------------------------------- templates

std::shared_ptr<Template> Content::LoadTemplate(std::string_view path) { return LoadTemplate(path, {}, {}); }

std::shared_ptr<Template> Content::LoadTemplate(std::string_view path, std::string_view fromFile,
                                                std::string_view fromPointer, std::string* error) {
    return LoadOrLog(
        *this, path, [&] { return RequireTemplate(path, fromFile, fromPointer); }, error);
}

std::shared_ptr<Template> Content::AddTemplate(std::string_view path, const json& node) {
    std::string norm, why;
    if (!ContentPath::Normalize(path, norm, why)) {
        Log::Error(std::string(path) + ": " + why);
        return nullptr;
    }
    // A template already loaded is not replaced, since others may hold it; the caller gets null
    // and an error in the log.
    if (templates_.count(norm)) {
        Log::Errorf("{}: a template is already loaded under this path", norm);
        return nullptr;
    }
    try {
        Transaction tx(*this);
        // Listed as being parsed so that a node referring to its own path is reported as
        // containing itself. Both ways out of the parse take the entry off again.
        parsing_.push_back(norm);
        std::shared_ptr<Template> t;
        try {
            t = ParseTemplate(norm, node);
        } catch (...) {
            parsing_.pop_back();
            throw;
        }
        parsing_.pop_back();
        templates_[norm] = t;
        addedTemplates_.push_back(norm);
        tx.Commit();
        return t;
    } catch (const ContentError& e) {
        Log::Error(e.what());
        return nullptr;
    }
}

bool Content::ReleaseTemplate(std::string_view path) {
    std::string norm, why;
    if (!ContentPath::Normalize(path, norm, why)) return false;
    auto it = templates_.find(norm);
    // Released only when the cache is the sole holder; a template in use or an unknown path gives
    // false and changes nothing.
    if (it == templates_.end() || it->second.use_count() != 1) return false;
    templates_.erase(it);
    return true;
}

std::shared_ptr<Template> Content::FindTemplateByRoot(const GameObject* root) const {
    if (!root) return nullptr;
    for (auto& [path, t] : templates_)
        if (t->root() == root) return t;
    return nullptr;
}

std::shared_ptr<Template> Content::RequireTemplate(std::string_view path, std::string_view fromFile,
                                                   std::string_view fromPointer) {
    std::string norm, why;
    if (!ContentPath::Normalize(path, norm, why)) FailAt(fromFile, fromPointer, path, why);
    if (auto it = templates_.find(norm); it != templates_.end()) return it->second;
    // A template enters the cache only when finished, so a path still in parsing_ has been reached
    // from within itself. If a.json contains b.json and that contains a.json, the message shows
    // a.json -> b.json -> a.json. Data assets differ: they are cached early and may refer back.
    if (std::find(parsing_.begin(), parsing_.end(), norm) != parsing_.end()) {
        std::string chain;
        for (auto& p : parsing_) chain += p + " -> ";
        FailAt(fromFile, fromPointer, norm, "template '" + norm + "' contains itself (" + chain + norm + ")");
    }
    if (parsing_.size() >= static_cast<size_t>(ContentLimits::kMaxTemplateNesting))
        FailAt(fromFile, fromPointer, norm,
               fmt::format("templates nested deeper than {} levels (a template made of templates made of...)",
                           ContentLimits::kMaxTemplateNesting));
    // Read before the path is pushed, so a failed read has nothing to take off parsing_.
    json doc = ReadJson(norm, fromFile, fromPointer);
    parsing_.push_back(norm);
    std::shared_ptr<Template> t;
    try {
        t = ParseTemplate(norm, doc);
    } catch (const ContentError& e) {
        // The entry must go before the error travels on; a leftover would make the next load of
        // this template look like a cycle.
        parsing_.pop_back();
        Rethrow(e, fromFile, fromPointer);
    } catch (...) {
        parsing_.pop_back();
        throw;
    }
    parsing_.pop_back();
    templates_[norm] = t;
    addedTemplates_.push_back(norm);
    return t;
}

std::shared_ptr<Template> Content::ParseTemplate(const std::string& path, const json& node) {
    // Built below a staging object in the prototype scene, in build mode: nothing gets creation
    // calls, and a failure leaves nothing behind.
    world_.BeginBuild();
    GameObject* staging = world_.CreateGameObject("<staging>", world_.prototypeScene());
    try {
        ObjectBuilder builder(world_, *this, path);
        GameObject* root = builder.BuildNode(node, "", staging->transform());
        RefScope scope;
        scope.root = root;
        // Called once the whole tree is built, with its root as the scope.
        builder.Finish(scope);
        // The root is taken out from under the staging object first; otherwise destroying that
        // would destroy the new prototype with it.
        root->transform()->SetParent(nullptr, false);
        world_.DestroyImmediate(staging);
        world_.EndBuild({root});
        return std::make_shared<Template>(world_, path, root);
    } catch (const ContentError&) {
        // The unfinished tree still hangs below the staging object, so destroying this removes
        // both. EndBuild gets an empty list and closes the build that BeginBuild opened.
        world_.DestroyImmediate(staging);
        world_.EndBuild({});
        throw;
    } catch (const std::exception& e) {
        world_.DestroyImmediate(staging);
        world_.EndBuild({});
        // Other exceptions become a ContentError with the path in front, the type that LoadOrLog
        // and AddTemplate catch and log.
        throw ContentError(path + ": " + e.what());
    }
}

}  // namespace engine
