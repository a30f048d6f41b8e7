#include "engine/content/Content.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <deque>
#include <fstream>
#include <unordered_set>

#include "engine/content/ContentPath.h"
#include "engine/content/DataAsset.h"
#include "engine/content/FieldJson.h"
#include "engine/content/ObjectBuilder.h"
#include "engine/content/PlatformLink.h"
#include "engine/content/Template.h"
#include "engine/core/Error.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

using nlohmann::json;

namespace engine {

namespace {
std::unordered_map<std::string, FileLoader>& FileLoaders() {
    static std::unordered_map<std::string, FileLoader> loaders;
    return loaders;
}

// One read into a buffer of the file's size: a level list reads hundreds of small files.
bool ReadText(const std::string& file, std::string& text) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    text.clear();
    if (ok) {
        text.resize(static_cast<size_t>(st.st_size));
        size_t got = 0;
        while (got < text.size()) {
            ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        text.resize(got);
        // A file that grew since the size was taken is read to its end.
        char more[4096];
        for (ssize_t n; (n = ::read(fd, more, sizeof more)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                ok = false;
                break;
            }
            text.append(more, static_cast<size_t>(n));
        }
    }
    ::close(fd);
    return ok;
}

// A message about a path at the place that names it; a top-level call names the path itself.
[[noreturn]] void FailAt(std::string_view fromFile, std::string_view fromPointer, std::string_view path,
                         std::string_view what) {
    if (fromFile.empty()) throw ContentError(std::string(path) + ": " + std::string(what));
    throw ContentError(ContentMessage(fromFile, fromPointer, what));
}

constexpr std::string_view kFrom = " (referenced at ";

// An error inside a referenced file says once where the first reference to it was.
[[noreturn]] void Rethrow(const ContentError& e, std::string_view fromFile, std::string_view fromPointer) {
    std::string m = e.what();
    if (!fromFile.empty() && m.find(kFrom) == std::string::npos)
        m += std::string(kFrom) + std::string(fromFile) + ": " +
             std::string(fromPointer.empty() ? "/" : fromPointer) + ")";
    throw ContentError(m);
}

void CollectReferences(const json& j, std::vector<std::string>& out) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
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
    FileLoaders()[std::move(extension)] = std::move(loader);
}
void Content::UnregisterFileLoader(const std::string& extension) {
    FileLoaders().erase(extension);
}
const FileLoader* Content::FindFileLoader(std::string_view extension) {
    auto& l = FileLoaders();
    auto it = l.find(std::string(extension));
    return it == l.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------- transactions and prefetching

Content::Transaction::Transaction(Content& content)
    : content_(content), outermost_(content.transactionDepth_++ == 0) {
    if (outermost_) {
        content_.addedAssets_.clear();
        content_.addedTemplates_.clear();
    }
}

Content::Transaction::~Transaction() {
    --content_.transactionDepth_;
    if (!outermost_) return;
    if (!committed_) content_.Rollback();
    content_.addedAssets_.clear();
    content_.addedTemplates_.clear();
}

void Content::Rollback() {
    for (auto it = addedTemplates_.rbegin(); it != addedTemplates_.rend(); ++it) templates_.erase(*it);
    for (auto it = addedAssets_.rbegin(); it != addedAssets_.rend(); ++it) assets_.erase(*it);
}

Content::PrefetchScope::PrefetchScope(Content& content, PrefetchedFiles* files)
    : content_(content), previous_(content.prefetched_) {
    content_.prefetched_ = files;
}
Content::PrefetchScope::~PrefetchScope() {
    content_.prefetched_ = previous_;
}

json Content::ParseJsonText(const std::string& text, std::string_view file) {
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        size_t line = 1, column = 1;
        for (size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
            if (text[i] == '\n')
                ++line, column = 1;
            else
                ++column;
        }
        std::string reason = e.what();
        if (size_t c = reason.find("column "); c != std::string::npos)
            if (size_t colon = reason.find(": ", c); colon != std::string::npos)
                reason = reason.substr(colon + 2);
        throw ContentError(std::string(file) + ": line " + std::to_string(line) + ", column " +
                           std::to_string(column) + ": malformed JSON: " + reason);
    }
}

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
            if (!loader || !loader->decode) continue;
            PrefetchedFiles::File f;
            try {
                f.decoded = loader->decode(file);
            } catch (const std::exception& e) {
                continue;  // decoded again on the main thread, which reports it where it is referenced
            }
            out.files.emplace(path, std::move(f));
            continue;
        }
        if (!ReadText(file, text)) continue;
        PrefetchedFiles::File f;
        f.isJson = true;
        try {
            f.json = ParseJsonText(text, path);
        } catch (const ContentError& e) {
            f.error = e.what();
        }
        std::vector<std::string> refs;
        CollectReferences(f.json, refs);
        for (auto& r : refs) {
            std::string norm;
            if (ContentPath::Normalize(r, norm, why) && seen.insert(norm).second) queue.push_back(norm);
        }
        out.files.emplace(path, std::move(f));
    }
    return out;
}

json Content::ReadJson(const std::string& path, std::string_view fromFile, std::string_view fromPointer) {
    if (prefetched_) {
        auto it = prefetched_->files.find(path);
        if (it != prefetched_->files.end() && it->second.isJson) {
            if (!it->second.error.empty()) throw ContentError(it->second.error);
            json doc = std::move(it->second.json);  // each file is read once per build
            prefetched_->files.erase(it);
            return doc;
        }
    }
    std::string file, why, text;
    if (!Resolve(path, file, why)) FailAt(fromFile, fromPointer, path, why);
    if (!ReadText(file, text))
        FailAt(fromFile, fromPointer, path, "no file '" + path + "' in the content root");
    return ParseJsonText(text, path);
}

// ---------------------------------------------------------------- assets

std::shared_ptr<Object> Content::LoadAsset(std::string_view path, const TypeInfo& type) {
    try {
        Transaction tx(*this);
        std::shared_ptr<Object> a = RequireAsset(path, type, {}, {});
        tx.Commit();
        return a;
    } catch (const ContentError& e) {
        Log::Error(e.what());
        return nullptr;
    }
}

std::shared_ptr<Object> Content::FindLoadedAsset(std::string_view path) const {
    std::string norm, why;
    if (!ContentPath::Normalize(path, norm, why)) return nullptr;
    if (auto it = assets_.find(norm); it != assets_.end()) return it->second;
    if (auto it = templates_.find(norm); it != templates_.end()) return it->second;
    return nullptr;
}

const std::string* Content::PathOf(const Object& asset) const {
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
        PrefetchedFiles::File* pre = nullptr;
        if (prefetched_)
            if (auto it = prefetched_->files.find(path);
                it != prefetched_->files.end() && it->second.decoded.has_value())
                pre = &it->second;
        if (pre) {
            decoded = std::move(pre->decoded);
            pre->decoded.reset();
        } else {
            std::string file, why;
            if (!Resolve(path, file, why)) FailAt(fromFile, fromPointer, path, why);
            std::ifstream probe(file, std::ios::binary);
            if (!probe) FailAt(fromFile, fromPointer, path, "no file '" + path + "' in the content root");
            try {
                decoded = loader->decode ? loader->decode(file) : std::any(file);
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
        assets_[path] = a;
        addedAssets_.push_back(path);
        return a;
    }

    json doc = ReadJson(path, fromFile, fromPointer);
    FieldReader reader(this, path);
    if (!doc.is_object())
        reader.Fail("", "expected a data asset {\"type\": \"Full.Type.Name\", \"fields\": {...}}");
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
    if (!info->IsA(DataAsset::StaticType()) || !info->create)
        reader.Fail("/type", "'" + typeName + "' is not a data asset type that can be made");
    std::shared_ptr<Object> a(info->create());
    auto* d = static_cast<DataAsset*>(a.get());
    d->contentPath_ = path;
    d->SetName(ContentPath::Stem(path));
    // In the cache before its fields are read: assets that refer back to it get this same object.
    assets_[path] = a;
    addedAssets_.push_back(path);
    try {
        if (auto f = doc.find("fields"); f != doc.end()) reader.ReadFields(*a, *f, "/fields");
        a->OnValidate();
    } catch (...) {
        assets_.erase(path);
        throw;
    }
    return a;
}

// ---------------------------------------------------------------- templates

std::shared_ptr<Template> Content::LoadTemplate(std::string_view path) { return LoadTemplate(path, {}, {}); }

std::shared_ptr<Template> Content::LoadTemplate(std::string_view path, std::string_view fromFile,
                                                std::string_view fromPointer) {
    try {
        Transaction tx(*this);
        std::shared_ptr<Template> t = RequireTemplate(path, fromFile, fromPointer);
        tx.Commit();
        return t;
    } catch (const ContentError& e) {
        Log::Error(e.what());
        return nullptr;
    }
}

std::shared_ptr<Template> Content::AddTemplate(std::string_view path, const json& node) {
    std::string norm, why;
    if (!ContentPath::Normalize(path, norm, why)) {
        Log::Error(std::string(path) + ": " + why);
        return nullptr;
    }
    if (templates_.count(norm)) {
        Log::Errorf("{}: a template is already loaded under this path", norm);
        return nullptr;
    }
    try {
        Transaction tx(*this);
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
    if (it == templates_.end() || it->second.use_count() != 1) return false;
    templates_.erase(it);
    return true;
}

std::shared_ptr<Template> Content::FindTemplateByRoot(const GameObject* root) const {
    if (!root) return nullptr;
    for (auto& [path, t] : templates_)
        if (t->Root() == root) return t;
    return nullptr;
}

std::shared_ptr<Template> Content::RequireTemplate(std::string_view path, std::string_view fromFile,
                                                   std::string_view fromPointer) {
    std::string norm, why;
    if (!ContentPath::Normalize(path, norm, why)) FailAt(fromFile, fromPointer, path, why);
    if (auto it = templates_.find(norm); it != templates_.end()) return it->second;
    if (std::find(parsing_.begin(), parsing_.end(), norm) != parsing_.end()) {
        std::string chain;
        for (auto& p : parsing_) chain += p + " -> ";
        FailAt(fromFile, fromPointer, norm, "template '" + norm + "' contains itself (" + chain + norm + ")");
    }
    json doc = ReadJson(norm, fromFile, fromPointer);
    parsing_.push_back(norm);
    std::shared_ptr<Template> t;
    try {
        t = ParseTemplate(norm, doc);
    } catch (const ContentError& e) {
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
        builder.Finish(scope);
        root->transform()->SetParent(nullptr, false);
        world_.DestroyImmediate(staging);
        world_.EndBuild({root});
        return std::make_shared<Template>(world_, path, root);
    } catch (const ContentError&) {
        world_.DestroyImmediate(staging);
        world_.EndBuild({});
        throw;
    } catch (const std::exception& e) {
        world_.DestroyImmediate(staging);
        world_.EndBuild({});
        throw ContentError(path + ": " + e.what());
    }
}

}  // namespace engine
