/*
 * Gives the platform's asset loader its callbacks into the content cache. What `parse` returns
 * travels inside a std::any to `build` or `instantiate`, which open a PrefetchScope over it and
 * load inside a Transaction. The lambdas other than `parse` capture a raw Content pointer, so that
 * Content must outlive their use.
 */
#include "engine/content/PlatformLink.h"

#include "engine/content/Content.h"
#include "engine/content/Template.h"
#include "engine/core/Error.h"
#include "engine/platform/Platform.h"

namespace engine {

void SetPlatformContentRoot(Content& content) {
    Platform::Of(content.world()).assets().SetContentRoot(content.root());
}

void LinkContentToPlatform(Content& content) {
    Platform& platform = Platform::Of(content.world());
    platform.settings().RegisterAssetReleaser(&content);
    platform.assets().SetContentRoot(content.root());

    AssetLoaderContent link;
    link.parse = [](const AssetParseRequest& request) -> std::any {
        PrefetchedFiles files = Content::Prefetch(request.root, request.path);
        auto it = files.files.find(request.path);
        // Just the requested file's own error throws; an error recorded for another file stays in
        // the returned set.
        if (it != files.files.end() && !it->second.error.empty()) throw ContentError(it->second.error);
        return files;
    };
    Content* c = &content;
    link.build = [c](const std::string& reference, std::any& parsed,
                     const TypeInfo& type) -> std::shared_ptr<Object> {
        // The pointer form of any_cast gives null instead of throwing when `parsed` holds another
        // type.
        Content::PrefetchScope scope(*c, std::any_cast<PrefetchedFiles>(&parsed));
        Content::Transaction tx(*c);
        std::shared_ptr<Object> a = c->RequireAsset(reference, type, {}, {});
        tx.Commit();
        return a;
    };
    link.instantiate = [c](const std::string& reference, std::any& parsed) -> GameObject* {
        Content::PrefetchScope scope(*c, std::any_cast<PrefetchedFiles>(&parsed));
        Content::Transaction tx(*c);
        std::shared_ptr<Template> t = c->RequireTemplate(reference, {}, {});
        // The transaction covers the loading alone; `t` keeps the template alive while it is
        // copied.
        tx.Commit();
        return t->Instantiate(nullptr, false);
    };
    link.cached = [c](const std::string& reference, const TypeInfo& type) -> std::shared_ptr<Object> {
        std::shared_ptr<Object> a = c->FindLoadedAsset(reference);
        return a && a->Type().IsA(type) ? a : nullptr;
    };
    platform.assets().SetContent(std::move(link));
}

}  // namespace engine
