#include "game/tools/ContentFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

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
        if (!it->is_regular_file(ec)) continue;
        std::string path = fs::relative(it->path(), contentDir, ec).generic_string();
        if (ec) continue;
        std::string ext = engine::ContentPath::Extension(path);
        if (ext != ".json") {
            if (engine::Content::FindFileLoader(ext)) files.push_back({path, ContentFileKind::Loaded, {}, {}});
            continue;
        }
        ContentFile f{path, ContentFileKind::Malformed, {}, {}};
        std::ifstream in(it->path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        try {
            f.json = nlohmann::json::parse(text.str());
            f.kind = Classify(path, f.json);
            if (f.kind == ContentFileKind::DataAsset && f.json["type"].is_string())
                f.declaredType = f.json["type"].get<std::string>();
        } catch (const nlohmann::json::exception&) {
            f.kind = ContentFileKind::Malformed;
        }
        files.push_back(std::move(f));
    }
    std::sort(files.begin(), files.end(), [](const ContentFile& a, const ContentFile& b) { return a.path < b.path; });
    return files;
}

}  // namespace Pellora::Tools
