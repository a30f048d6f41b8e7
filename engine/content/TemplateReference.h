#pragma once
#include <memory>
#include <string>

#include "engine/core/Fields.h"

namespace engine {

class Content;
class Template;

/// A template named by its content path and parsed only when asked for, so that a list of many
/// (the levels) costs its paths, not its prototypes, until one is used. JSON:
/// `{"template": "prefabs/levels/Level1.json"}` or null; the loader checks only the path, the file
/// is read when the template is loaded.
///
/// Load() parses it into the content cache (or finds it there) and holds it; Release() lets go
/// and drops it from the cache once nothing else holds it. A template made in code and assigned
/// here is held for good: nothing could load it again.
struct TemplateReference {
    std::string path;

    TemplateReference() = default;
    TemplateReference(std::shared_ptr<Template> made) { *this = std::move(made); }
    TemplateReference& operator=(std::shared_ptr<Template> made);

    bool IsSet() const { return !path.empty() || loaded_; }
    explicit operator bool() const { return IsSet(); }
    /// The held template; null before Load and after Release.
    const std::shared_ptr<Template>& Loaded() const { return loaded_; }
    /// The held template, parsed first when needed; null (with the error logged, and given in
    /// `error` when asked for) when it cannot be.
    std::shared_ptr<Template> Load(Content& content, std::string* error = nullptr);
    void Release(Content& content);

    void Describe(FieldVisitor& v) { v("path", path); }
    /// Where the reference was read, for the messages of a later load.
    void SetNamedAt(std::string file, std::string pointer) {
        namedIn_ = std::move(file);
        namedAt_ = std::move(pointer);
    }

private:
    std::string namedIn_, namedAt_;
    std::shared_ptr<Template> loaded_;
    bool pinned_ = false;
};

}  // namespace engine
