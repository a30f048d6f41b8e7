/*
 * Loads a template by path on demand and holds it. A failed Load leaves nothing held, so the next
 * call tries again.
 */
#include "engine/content/TemplateReference.h"

#include "engine/content/Content.h"
#include "engine/content/Template.h"

namespace engine {

TemplateReference& TemplateReference::operator=(std::shared_ptr<Template> made) {
    path = made ? made->path() : std::string();
    loaded_ = std::move(made);
    pinned_ = loaded_ != nullptr;
    return *this;
}

std::shared_ptr<Template> TemplateReference::Load(Content& content, std::string* error) {
    if (!loaded_ && !path.empty()) loaded_ = content.LoadTemplate(path, namedIn_, namedAt_, error);
    return loaded_;
}

void TemplateReference::Release(Content& content) {
    if (pinned_ || !loaded_) return;
    // Our own share goes first, or it would still count as a holder in ReleaseTemplate.
    loaded_.reset();
    content.ReleaseTemplate(path);
}

}  // namespace engine
