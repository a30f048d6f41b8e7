#pragma once
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class World;

/// A parsed template (prefab): a prototype hierarchy built once in the world's prototype scene
/// (never active, never found by lookups) that instances copy. Loaded with
/// `Content::LoadTemplate("prefabs/Hair.json")` and cached per path; a `{"template": ...}` field
/// of type Ref<GameObject> or Ref<SomeComponent> points at the prototype's root (or its component),
/// one of type std::shared_ptr<Template> at this object.
///
/// File format: one object node
///   {"name": "Hair", "tag": "Untagged", "active": true, "layer": 0,
///    "transformType": "engine.RectTransform",            (optional: a Transform subtype)
///    "transform": {"position": [0,0,0], "rotation": [0,90,0], "scale": [1,1,1]},
///    "components": [{"type": "Pellora.GamePlay.HairPiece", "enabled": true, "fields": {...}}],
///    "children": [ node, ... ]}
/// A node may instead be another template with overrides:
///   {"template": "prefabs/Button.json",
///    "overrides": {"name": "Play", "active": false, "tag": "...", "layer": 5,
///                  "transform": {"position": [0, 1, 0]},
///                  "components": {"Pellora.UI.Button": {"interactable": false}},
///                  "objects": {"Label": {"components": {"engine.Text": {"text": "Play"}}}}},
///    "children": [ node, ... ]}                               (added under the instance's root)
class Template final : public Object {
    ENGINE_OBJECT(Template, Object, "engine.Template")
public:
    Template(World& world, std::string path, GameObject* root);
    Template(const Template&) = delete;
    ~Template() override;

    /// The prototype's root; null only after the world tore it down.
    GameObject* root() const { return root_.get(); }
    const std::string& path() const { return path_; }
    World& world() const { return *world_; }

    /// A copy of the prototype (internal references remapped to the copy); creation and enable
    /// calls run once the whole copy is built. Without a parent it goes to the active scene.
    GameObject* Instantiate(Transform* parent = nullptr, bool worldPositionStays = false) const;
    GameObject* Instantiate(const Vector3& position, const Quaternion& rotation) const;
    /// The same, returning the new root's component of type T (null when it has none).
    template <class T>
    T* Instantiate(Transform* parent = nullptr, bool worldPositionStays = false) const {
        GameObject* go = Instantiate(parent, worldPositionStays);
        return go ? Pick<T>(go) : nullptr;
    }
    template <class T>
    T* Instantiate(const Vector3& position, const Quaternion& rotation) const {
        GameObject* go = Instantiate(position, rotation);
        return go ? Pick<T>(go) : nullptr;
    }

private:
    template <class T>
    static T* Pick(GameObject* go) {
        if constexpr (std::is_same_v<T, GameObject>)
            return go;
        else
            return go->GetComponent<T>();
    }
    World* world_;
    std::string path_;
    Ref<GameObject> root_;
};

/// `Instantiate<HairPiece>(*hairTemplate, parent, false)`.
template <class T>
T* Instantiate(const Template& t, Transform* parent = nullptr, bool worldPositionStays = false) {
    return t.Instantiate<T>(parent, worldPositionStays);
}
template <class T>
T* Instantiate(const Template& t, const Vector3& position, const Quaternion& rotation) {
    return t.Instantiate<T>(position, rotation);
}

}  // namespace engine
