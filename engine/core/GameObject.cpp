/*
 * Keeps an object's component list, Transform pointer and own active flag consistent, and leaves
 * it to the World to make things live or not. Added components go through Attach, while
 * ReplaceTransform swaps the first entry in place. While constructing_ is set, Attach and
 * SetActive only record the new state and do not call the World.
 */
#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(&world) { SetName(std::move(name)); }

GameObject::GameObject(World& world, const GameObject& original)
    : world_(&world), tag_(original.tag_), activeSelf_(original.activeSelf_), layer_(original.layer_) {
    SetName(original.name());
}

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
    // A root has no parent to ask, so it counts as under an active one unless it is in the
    // prototype scene.
    bool parentActive = p ? p->gameObject()->activeInHierarchy() : scene_ != world_->prototypeScene();
    world_->SetLiveTree(*this, parentActive);
}

void GameObject::SetLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    ++layerChanges_;
}

Component* GameObject::AddComponent(Component* c) {
    c->callMask_ = c->Type().callMask;  // made by type name: the mask comes from its TypeInfo
    Attach(c);
    return c;
}

void GameObject::Attach(Component* c) {
    c->gameObject_ = this;
    components_.emplace_back(c);
    // The first Transform attached, derived types included, becomes the object's transform.
    if (!transform_) transform_ = dynamic_cast<Transform*>(c);
    if (!constructing_ && activeInHierarchy_) world_->Activate(*this);
}

void GameObject::ReplaceTransform(Transform* t) {
    t->callMask_ = t->Type().callMask;
    Transform* old = transform_;
    t->gameObject_ = this;
    t->localPosition_ = old->localPosition_;
    t->localRotation_ = old->localRotation_;
    t->localScale_ = old->localScale_;
    t->basisStale_ = true;
    t->parent_ = old->parent_;
    t->children_ = std::move(old->children_);
    for (Transform* c : t->children_) c->parent_ = t;
    // Takes over the old one's slot in the parent's list, so sibling order is unchanged.
    if (t->parent_) {
        for (auto& c : t->parent_->children_)
            if (c == old) c = t;
    }
    t->awoken_ = old->awoken_;
    // Whoever watched the old pose watches the new one (told of it below).
    t->poseWatch_ = old->poseWatch_;
    t->poseWatchNumber_ = old->poseWatchNumber_;
    bool wasLive = old->live_;
    // The old transform must leave the live set before the reset below deletes it; that reset
    // relies on the Transform being component 0.
    if (wasLive) world_->LeaveLive(*old);
    old->awoken_ = false;
    components_[0].reset(t);
    transform_ = t;
    t->dirty_ = false;
    t->MarkDirty();
    if (wasLive) world_->UpdateLive(*t);
}

// Matches subtypes too and passes over destroyed components; null when none is left.
Component* GameObject::GetComponentOfType(const TypeInfo& type) const {
    for (auto& c : components_)
        if (!c->destroyed_ && c->Type().IsA(type)) return c.get();
    return nullptr;
}

}  // namespace engine
