/*
 * Turns a live object's place in the hierarchy into the JSON pointer of the template node that
 * made it. The climb from the object to the root collects child indices, and the same indices then
 * steer a descent through the document. On the way down, children that a nested template
 * contributes are discounted, because the document does not list them.
 */
#include "game/tools/TemplatePointer.h"

#include <vector>

#include "engine/content/Content.h"
#include "engine/content/FieldJson.h"
#include "engine/content/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Pellora::Tools {

namespace {
int IndexInParent(const engine::Transform& t) {
    engine::Transform* parent = t.parent();
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (parent->GetChild(i) == &t) return i;
    return -1;
}

int PrototypeChildCount(const nlohmann::json& node, engine::Content& content) {
    std::shared_ptr<engine::Template> t = content.LoadTemplate(node["template"].get<std::string>());
    return t && t->root() ? t->root()->transform()->childCount() : 0;
}
}  // namespace

std::string TemplatePointer(const nlohmann::json& doc, const engine::GameObject& root,
                            const engine::GameObject& object, engine::Content& content) {
    std::vector<int> indices;
    const engine::Transform* t = object.transform();
    for (; t && t != root.transform(); t = t->parent()) indices.insert(indices.begin(), IndexInParent(*t));
    // The climb ran past the top without meeting the root, so the object is not part of this
    // instance.
    if (!t) return "/";
    const nlohmann::json* node = &doc;
    std::string pointer;
    for (int index : indices) {
        if (!node->is_object() || index < 0) break;
        if (auto tpl = node->find("template"); tpl != node->end() && tpl->is_string()) {
            int inherited = PrototypeChildCount(*node, content);
            if (index < inherited) break;  // inside the nested template
            // Inherited children come first, so with 3 of them live index 4 becomes entry 1 of
            // this node's own "children".
            index -= inherited;
        }
        auto children = node->find("children");
        if (children == node->end() || !children->is_array() || index >= static_cast<int>(children->size())) break;
        pointer = engine::JsonPointer(engine::JsonPointer(pointer, "children"), static_cast<size_t>(index));
        node = &(*children)[static_cast<size_t>(index)];
    }
    // An empty pointer means the descent never left the document's root, as when the object is the
    // root itself.
    return pointer.empty() ? "/" : pointer;
}

}  // namespace Pellora::Tools
