#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Pellora::Tools {

enum class ContentFileKind { BuildList, Scene, Template, DataAsset, Malformed, Loaded };

/// A file of the content folder by its content path, with what its contents say it is.
struct ContentFile {
    std::string path;
    ContentFileKind kind;
    /// The parsed document (JSON files that parse).
    nlohmann::json json;
    /// The "type" of a data asset.
    std::string declaredType;
};

// Every JSON file and every file with a registered loader under a content folder, sorted by
// path. A JSON file is a scene when it has "objects" or "settings", a data asset when it has a
// "type" and none of the keys of an object node, and a template otherwise.
class ContentFiles {
public:
    static std::vector<ContentFile> Scan(const std::string& contentDir);
    static ContentFileKind Classify(const std::string& path, const nlohmann::json& doc);
};

}  // namespace Pellora::Tools
