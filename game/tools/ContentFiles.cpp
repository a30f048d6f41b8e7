#include "game/tools/ContentFiles.h"

#include <algorithm>
#include <filesystem>

#include "engine/content/Content.h"
#include "engine/content/ContentPath.h"

namespace fs = std::filesystem;

namespace Pellora::Tools {

ContentFileKind ContentFiles::Classify(const std::string& path, const nlohmann::json& doc) {
    if (path == "build.json") return ContentFileKind::BuildList;
    if (!doc.is_object()) return ContentFileKind::Template;  // the template load reports it
    if (doc.contains("objects") || doc.contains("settings")) return ContentFileKind::Scene;
    bool nodeKeys = doc.contains("name") || doc.contains("components") || doc.contains("children") ||
                    doc.contains("template") || doc.contains("transform");
    if (doc.contains("type") && !nodeKeys) return ContentFileKind::DataAsset;
    return ContentFileKind::Template;
}

std::vector<ContentFile> ContentFiles::Scan(const std::string& contentDir) {
    std::vector<ContentFile> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(contentDir, ec), end; !ec && it != end; it.increment(ec)) {
        // Anything but a folder is listed: a FIFO or a device under a content name is reported by
        // the load that refuses it, instead of being passed over.
        if (it->is_directory(ec)) continue;
        std::string path = fs::relative(it->path(), contentDir, ec).generic_string();
        if (ec) continue;
        std::string ext = engine::ContentPath::Extension(path);
        if (ext != ".json") {
            if (engine::Content::FindFileLoader(ext)) files.push_back({path, ContentFileKind::Loaded, {}, {}});
            continue;
        }
        ContentFile f{path, ContentFileKind::Malformed, {}, {}};
        // Read as the loads read it (and through the run's cache, so each file is read once).
        std::string file, text, why;
        if (engine::ContentPath::Resolve(contentDir, path, file, why) && engine::Content::ReadJsonFile(file, text, why)) {
            try {
                f.json = engine::Content::ParseJsonText(text, path);
                f.kind = Classify(path, f.json);
                if (f.kind == ContentFileKind::DataAsset && f.json["type"].is_string())
                    f.declaredType = f.json["type"].get<std::string>();
            } catch (const std::exception&) {
                f.kind = ContentFileKind::Malformed;
            }
        }
        files.push_back(std::move(f));
    }
    std::sort(files.begin(), files.end(), [](const ContentFile& a, const ContentFile& b) { return a.path < b.path; });
    return files;
}

}  // namespace Pellora::Tools
