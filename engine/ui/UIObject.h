#pragma once
#include <string>

#include "engine/ui/RectTransform.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

/// A new object with a RectTransform in the current world: under `parent` keeping its local layout,
/// or a root of the active scene.
RectTransform* CreateUIObject(std::string name, Transform* parent = nullptr);

/// The object's transform as a RectTransform; a plain Transform is swapped for one first, keeping
/// its pose, parent and children.
RectTransform* EnsureRectTransform(GameObject& object);

}  // namespace engine::ui
