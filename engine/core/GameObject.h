#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/BlockCache.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Transform;
class Scene;
class World;

/// An object's components, its Transform first; the list's storage is recycled like the objects'.
using ComponentList = std::vector<std::unique_ptr<Component>, detail::BlockAllocator<std::unique_ptr<Component>>>;

class GameObject final : public Object {
    ENGINE_OBJECT(GameObject, Object, "engine.GameObject")
public:
    // Made and destroyed by the thousand: the memory is recycled (see BlockCache.h).
    static void* operator new(std::size_t size) { return detail::TakeBlock(size); }
    static void operator delete(void* p, std::size_t size) noexcept { detail::GiveBlock(p, size); }

    /// Makes an object in the world's active scene (or in `scene`), with a plain Transform.
    static GameObject* Create(std::string name = "GameObject", Scene* scene = nullptr);
    GameObject(const GameObject&) = delete;
    ~GameObject() override;

    World& world() const { return *world_; }
    Scene* scene() const { return scene_; }
    Transform* transform() const { return transform_; }

    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int layer);
    /// A new number after any object's layer changed, so a reader of layers (the render module)
    /// can tell it need look at none of them again.
    static uint64_t layerChanges() { return layerChanges_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Runs enable or disable on every component of the subtree whose state changes.
    void SetActive(bool active);

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto* c = new T(std::forward<A>(args)...);
        c->callMask_ = detail::ComputeCallMask<T>();
        Attach(c);
        return c;
    }
    /// Swaps the plain Transform for a derived one (a RectTransform), keeping pose, parent and children.
    template <class T>
    T* ReplaceTransform() {
        auto* t = new T();
        t->callMask_ = detail::ComputeCallMask<T>();
        ReplaceTransform(t);
        return t;
    }
    void ReplaceTransform(Transform* replacement);
    /// Adds a component made elsewhere (by type name, or a copy); takes ownership.
    Component* AddComponent(Component* component);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    /// Depth first, in hierarchy order, this object first.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    Component* GetComponentOfType(const TypeInfo& type) const;
    const ComponentList& components() const { return components_; }

    /// Survives scene unloads: moves the root of this object to the persistent scene.
    bool isDestroyed() const { return destroyed_; }

private:
    friend class World;
    friend class Transform;
    friend class Component;
    GameObject(World& world, std::string name);
    /// A copy's object: name, tag, layer and own activity of `original`, nothing else.
    GameObject(World& world, const GameObject& original);
    void Attach(Component* c);

    World* world_;
    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;
    ComponentList components_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;      // marked for destruction; torn down at the end of the frame
    bool constructing_ = false;   // built by a template or scene: creation calls wait
    int storeIndex_ = -1;
    int layer_ = 0;
    static inline uint64_t layerChanges_ = 0;
};

}  // namespace engine

#include "engine/core/Transform.h"

namespace engine {

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
        if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents<T>(out);
    for (Transform* child : transform_->children())
        child->gameObject()->GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (Transform* t = transform_; t; t = t->parent())
        if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

}  // namespace engine
