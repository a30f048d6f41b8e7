/*
 * Makes UI objects out of ordinary world objects by swapping the transform they start with for a
 * RectTransform.
 */
#include "engine/ui/UIObject.h"

#include "engine/core/World.h"

namespace engine::ui {

RectTransform* CreateUIObject(std::string name, Transform* parent) {
    GameObject* go = World::Current().CreateGameObject(std::move(name));
    auto* rt = go->ReplaceTransform<RectTransform>();
    // `false` keeps the local layout instead of the world pose.
    if (parent) rt->SetParent(parent, false);
    return rt;
}

RectTransform* EnsureRectTransform(GameObject& object) {
    if (RectTransform* rt = AsRect(object.transform())) return rt;
    return object.ReplaceTransform<RectTransform>();
}

}  // namespace engine::ui
