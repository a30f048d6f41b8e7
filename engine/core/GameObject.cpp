#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(&world) { SetName(std::move(name)); }

GameObject::~GameObject() {
    // Transform last: other components may still read it while they go.
    while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string name, Scene* scene) {
    return World::Current().CreateGameObject(std::move(name), scene);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (constructing_) return;
    Transform* p = transform_->parent();
    bool parentActive = p ? p->gameObject()->activeInHierarchy() : scene_ != world_->prototypeScene();
    world_->SetLiveTree(*this, parentActive);
}

Component* GameObject::AddComponent(Component* c) {
    Attach(c);
    return c;
}

void GameObject::Attach(Component* c) {
    c->gameObject_ = this;
    components_.emplace_back(c);
    if (!transform_) transform_ = dynamic_cast<Transform*>(c);
    if (!constructing_ && activeInHierarchy_) world_->Activate(*this);
}

Component* GameObject::GetComponentOfType(const TypeInfo& type) const {
    for (auto& c : components_)
        if (!c->destroyed_ && c->Type().IsA(type)) return c.get();
    return nullptr;
}

}  // namespace engine
