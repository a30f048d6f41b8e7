#pragma once
#include <any>
#include <functional>
#include <cstdint>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/platform/AppSettings.h"

namespace engine {

class Template;

/// Files read ahead of a build, off the main thread: the JSON documents (or the decoded form of a
/// registered file kind) of one file and of everything it references, by content path.
struct PrefetchedFiles {
    struct File {
        nlohmann::json json;  ///< JSON files
        std::any decoded;     ///< files of a registered FileLoader
        std::string error;    ///< the parse failed: the message, naming the file
        bool isJson = false;
    };
    std::unordered_map<std::string, File> files;
};

/// What every read of a content file in one process may share: each file is read from disk once
/// and the same bytes (or decoded form) served to every later read. The validator keeps one for a
/// run, as it builds many worlds over the same files. Safe on any thread.
class ContentFileCache {
public:
    struct Entry {
        std::shared_ptr<const std::string> text;  ///< JSON files
        std::any decoded;                         ///< files of a registered FileLoader
        std::string error;                        ///< the read failed: why
    };
    /// Null when `file` has not been read yet.
    std::shared_ptr<const Entry> Find(const std::string& file) const;
    void Put(const std::string& file, Entry entry);
    size_t Reads() const;

    /// While alive, content reads go through `cache` (one at a time; scopes do not nest).
    class Scope {
    public:
        explicit Scope(ContentFileCache& cache);
        ~Scope();
        Scope(const Scope&) = delete;
    };
    static ContentFileCache* Current();

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::shared_ptr<const Entry>> entries_;
};

/// Limits on content files, checked before anything is read or decoded: the nesting of arrays and
/// objects (the parser and everything that walks a document recurse once per level), templates
/// built from templates, and file sizes.
struct ContentLimits {
    static constexpr int kMaxJsonDepth = 64;
    static constexpr int kMaxObjectDepth = 32;      ///< objects nested as children in one file
    static constexpr int kMaxTemplateNesting = 16;  ///< templates whose parts are templates...
    static constexpr std::uintmax_t kMaxJsonBytes = 16u << 20;
    static constexpr std::uintmax_t kMaxFileBytes = 64u << 20;  ///< sounds, pictures
};

/// A kind of non-JSON content file (PNG sprites, WAV clips), registered by file extension by the
/// room that owns the type. `decode` may run on a worker thread: it must not touch engine objects
/// or shared state, and throws (std::exception) on failure. `create` runs on the main thread.
struct FileLoader {
    std::function<std::any(const std::string& file)> decode;
    std::function<std::shared_ptr<Object>(std::any& decoded, const std::string& contentPath)> create;
};

/// The content of a world: the content root, the shared asset cache and the template cache.
/// `Content::Of(world)` (a world module). Main thread only.
///
/// Data assets are loaded once per content path and shared: the cache holds each one, so every
/// reference to a path is the same object, until ReleaseUnusedAssets drops those nothing else
/// holds (two assets that refer to each other keep each other alive). Templates stay cached for
/// the life of the world, as their prototypes are what `{"template"}` references point at, unless
/// their loader releases them (ReleaseTemplate): a level's template lives while the level is played.
///
/// Failures: the public loads log one error naming the file and the JSON path and give null; a
/// failed load leaves the caches as they were (what it added is dropped again).
class Content : public WorldModule, public AssetReleaser {
public:
    static constexpr ModuleOrder kModuleOrder = ModuleOrder::Content;
    explicit Content(World& world);
    ~Content() override;
    static Content& Of(World& world) { return world.Module<Content>(); }
    static Content& Current() { return Of(World::Current()); }

    World& world() const { return world_; }

    /// The content folder (default: FindDefaultContentDir()); the platform's asset loader follows.
    void SetRoot(std::string dir);
    const std::string& Root() const { return root_; }
    /// The file of a content path; false with the reason for a path that is empty, absolute,
    /// contains "..", or resolves outside the root.
    bool Resolve(std::string_view path, std::string& file, std::string& why) const;

    // ---- data assets and registered file kinds ----
    template <class T>
    std::shared_ptr<T> LoadAsset(std::string_view path) {
        return std::static_pointer_cast<T>(LoadAsset(path, T::StaticType()));
    }
    /// The asset at `path` if it is a `type` (or derived); null and one logged error otherwise.
    std::shared_ptr<Object> LoadAsset(std::string_view path, const TypeInfo& type);
    /// Already in the cache; never loads.
    std::shared_ptr<Object> FindLoadedAsset(std::string_view path) const;
    /// The content path of a cached asset or template; null when it is not one.
    const std::string* PathOf(const Object& asset) const;
    size_t LoadedAssetCount() const { return assets_.size(); }
    /// Drops cached assets that nothing outside the cache holds; returns how many.
    size_t ReleaseUnusedAssets() override;

    static void RegisterFileLoader(std::string extension, FileLoader loader);
    static void UnregisterFileLoader(const std::string& extension);
    static const FileLoader* FindFileLoader(std::string_view extension);

    // ---- templates ----
    /// The template at `path`, parsed once into prototypes; null and one logged error on failure.
    std::shared_ptr<Template> LoadTemplate(std::string_view path);
    /// The same for a template named in a file: an error inside it also says where it is named.
    /// `error` (when given) gets the logged message on failure.
    std::shared_ptr<Template> LoadTemplate(std::string_view path, std::string_view fromFile,
                                           std::string_view fromPointer, std::string* error = nullptr);
    /// A template made from a JSON node in code (tests, tools), cached under `path` (which need not
    /// exist as a file). Null and a logged error when the node is bad or the path is taken.
    std::shared_ptr<Template> AddTemplate(std::string_view path, const nlohmann::json& node);
    /// The template whose prototype root is `root`; null when `root` is not one.
    std::shared_ptr<Template> FindTemplateByRoot(const GameObject* root) const;
    size_t LoadedTemplateCount() const { return templates_.size(); }
    /// Drops the cached template at `path` when nothing outside the cache holds it (its prototype
    /// goes with it); true when dropped. The caller knows that no reference points into it.
    bool ReleaseTemplate(std::string_view path);

    // ---- for readers and loaders of content (the rest of engine/content and the platform link) ----
    /// Same as the loads above but throwing ContentError. `fromFile`/`fromPointer` locate the
    /// reference for messages about the path itself (missing file, bad path).
    std::shared_ptr<Object> RequireAsset(std::string_view path, const TypeInfo& type,
                                         std::string_view fromFile, std::string_view fromPointer);
    std::shared_ptr<Template> RequireTemplate(std::string_view path, std::string_view fromFile,
                                              std::string_view fromPointer);
    /// The JSON document of a content file (from the prefetched files when there are some); throws.
    nlohmann::json ReadJson(const std::string& normalizedPath, std::string_view fromFile,
                            std::string_view fromPointer);

    /// Reads `path` and everything it references (templates, assets) ahead of a build. Pure: safe
    /// on any thread; errors are kept in the result, not thrown.
    static PrefetchedFiles Prefetch(const std::string& root, const std::string& normalizedPath);
    /// Parses JSON text; a syntax error, a number out of range or nesting deeper than the limit
    /// throws ContentError "file: line L, column C: malformed JSON: ...".
    static nlohmann::json ParseJsonText(const std::string& text, std::string_view file);
    /// Reads a content file whole: only a regular file (never a FIFO or a device, which could block
    /// or never end) of at most `limit` bytes. False with the reason otherwise.
    static bool ReadFileText(const std::string& file, std::uintmax_t limit, std::string& text, std::string& why);
    /// ReadFileText for JSON content, through the process's ContentFileCache when one is in scope.
    static bool ReadJsonFile(const std::string& file, std::string& text, std::string& why);
    /// The same checks without reading, for files a loader reads itself.
    static bool CheckFile(const std::string& file, std::uintmax_t limit, std::string& why);
    /// A path or name as it may be shown in a message: control characters (a NUL cuts a message
    /// off) are written as \u escapes.
    static std::string Printable(std::string_view text);
    /// Throws ContentError naming the file and the first declared field of `object` that `fields`
    /// (a data asset's "fields") leaves out.
    static void RequireEveryField(Object& object, const nlohmann::json& fields, const std::string& file,
                                  const std::string& pointer);

    /// While alive, reads use these prefetched files.
    class PrefetchScope {
    public:
        PrefetchScope(Content& content, PrefetchedFiles* files);
        ~PrefetchScope();
        PrefetchScope(const PrefetchScope&) = delete;

    private:
        Content& content_;
        PrefetchedFiles* previous_;
    };

    /// A load that may add several cache entries: if it is not committed, the outermost one drops
    /// what was added meanwhile. Nested transactions join the outermost.
    class Transaction {
    public:
        explicit Transaction(Content& content);
        ~Transaction();
        void Commit() { committed_ = true; }
        Transaction(const Transaction&) = delete;

    private:
        Content& content_;
        bool outermost_;
        bool committed_ = false;
    };

private:
    std::shared_ptr<Object> LoadAssetFile(const std::string& path, std::string_view fromFile,
                                          std::string_view fromPointer);
    std::shared_ptr<Template> ParseTemplate(const std::string& path, const nlohmann::json& node);
    void Rollback();

    World& world_;
    std::string root_;
    std::unordered_map<std::string, std::shared_ptr<Object>> assets_;
    std::unordered_map<std::string, std::shared_ptr<Template>> templates_;
    std::vector<std::string> parsing_;  // templates being parsed (cycle detection)
    PrefetchedFiles* prefetched_ = nullptr;
    int transactionDepth_ = 0;
    std::vector<std::string> addedAssets_, addedTemplates_;
};

}  // namespace engine
