/*
 * Stores local pose values and derives world values from them on demand. Setters write a local
 * value and mark the subtree stale; the next read of the matrix rebuilds it from the parent's
 * matrix, which first refreshes stale ancestors. World-space setters convert into the parent's
 * space and end in the local setters. A change of parent goes through the world, which keeps the
 * root lists and settles which objects are active.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

Transform::~Transform() = default;

void Transform::Describe(FieldVisitor& v) {
    v("position", localPosition_);
    v("rotation", localRotation_);
    v("scale", localScale_);
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    // Takes the first child that matches at each step and never backtracks: with two children
    // named "a", "a/b" looks under the first alone. An empty path gives this transform, and "a/"
    // gives the same as "a".
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->gameObject()->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// A transform counts as a child of itself, so SetParent also refuses to put an object under
// itself.
bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::MarkDirty() {
    if (dirty_) return;  // a dirty transform's subtree is dirty already
    dirty_ = true;
    // A new number is drawn even if nobody watches, so that poseStamp readers notice the change.
    poseStamp_ = ++lastPoseStamp_;
    if (poseWatch_) poseWatch_.get()->Note(poseWatchNumber_);
    for (Transform* c : children_) c->MarkDirty();
}

// Note indexes `noted` without growing it, so the watcher must have made room for `number`
// beforehand.
void Transform::SetPoseWatch(PoseWatch* watch, int number) {
    poseWatch_ = watch;
    poseWatchNumber_ = watch ? number : -1;
    if (watch && dirty_) watch->Note(number);
}

void Transform::DetachFromParent() {
    if (parent_) {
        // From the back: the pool and teardown remove the newest children first.
        auto& sib = parent_->children_;
        auto it = std::find(sib.rbegin(), sib.rend(), this);
        // A reverse iterator's base() is one past its element, so next(it).base() is the forward
        // position of this transform.
        sib.erase(std::next(it).base());
        parent_ = nullptr;
    } else {
        gameObject()->world().RemoveRoot(gameObject());
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->IsChildOf(this)) {
        Log::Errorf("Cannot make '{}' a child of its own descendant '{}'", gameObject()->name(),
                    parent->gameObject()->name());
        return;
    }
    // Read before detaching; afterwards the same getters would answer for the new parent.
    Vector3 pos{}, scale{};
    Quaternion rot{};
    if (worldPositionStays) {
        pos = position();
        rot = rotation();
        scale = lossyScale();
    }
    GameObject* go = gameObject();
    World& world = go->world();
    DetachFromParent();
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(this);
        if (parent->gameObject()->scene() != go->scene()) world.SetSceneTree(*go, parent->gameObject()->scene());
    } else {
        world.AddRoot(go->scene(), go);
    }
    // Clearing the flag first gets past MarkDirty's early return, so a transform that was stale
    // already still draws a new pose number.
    dirty_ = false;
    MarkDirty();
    if (worldPositionStays) {
        SetPositionAndRotation(pos, rot);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3{1, 1, 1};
        // Per axis, a world scale of 6 under a parent scale of 2 becomes a local 3. A parent scale
        // of 0 leaves the world value undivided.
        auto safe = [](float a, float b) { return b == 0.0f ? a : a / b; };
        SetLocalScale({safe(scale.x, ps.x), safe(scale.y, ps.y), safe(scale.z, ps.z)});
    }
    // An object under construction is skipped, as the end of its build settles flags and
    // callbacks.
    if (!go->constructing_) {
        bool parentActive = parent_ ? parent_->gameObject()->activeInHierarchy()
                                    : go->scene() != world.prototypeScene();
        world.SetLiveTree(*go, parentActive);
    }
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* sib = nullptr;
    if (parent_) sib = &parent_->children_;
    if (sib) return static_cast<int>(std::find(sib->begin(), sib->end(), this) - sib->begin());
    const auto& roots = gameObject()->scene()->roots();
    return static_cast<int>(std::find(roots.begin(), roots.end(), gameObject()) - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;  // root order is the scene's
    auto& sib = parent_->children_;
    // The index counts positions with this one taken out: in A, B, C, moving A to 1 gives B, A, C.
    // Clamping makes a huge index mean the last place.
    sib.erase(std::find(sib.begin(), sib.end(), this));
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

// Writing the pose it already has is no move: nothing that watches poses looks again (followers
// and animations write every frame, standing still much of the time).
void Transform::SetLocalPosition(const Vector3& p) {
    if (math::SameBits(localPosition_, p)) return;
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    // Normalized before the comparison, so writing the same unnormalized rotation twice is still
    // no move.
    const Quaternion n = glm::normalize(q);
    if (math::SameBits(localRotation_, n)) return;
    localRotation_ = n;
    basisStale_ = true;
    MarkDirty();
}
void Transform::SetLocalScale(const Vector3& s) {
    if (math::SameBits(localScale_, s)) return;
    localScale_ = s;
    basisStale_ = true;
    MarkDirty();
}
Vector3 Transform::localEulerAngles() const { return math::EulerAngles(localRotation_); }
void Transform::SetLocalEulerAngles(const Vector3& d) { SetLocalRotation(math::Euler(d)); }

const Matrix4& Transform::RecomputeWorld() const {
    // Translate * rotate * scale written out (the same values, without two matrix products):
    // the rotation's columns scaled, the position in the last column.
    if (basisStale_) {
        const glm::mat3 r = glm::mat3_cast(localRotation_);
        basis_ = glm::mat3(r[0] * localScale_.x, r[1] * localScale_.y, r[2] * localScale_.z);
        basisStale_ = false;
    }
    Matrix4 local(Vector4(basis_[0], 0), Vector4(basis_[1], 0), Vector4(basis_[2], 0), Vector4(localPosition_, 1));
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    dirty_ = false;
    return world_;
}
Matrix4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Quaternion Transform::rotation() const {
    // Composed along the parent chain on each call, unlike position(), which reads the cached
    // matrix.
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}
Vector3 Transform::eulerAngles() const { return math::EulerAngles(rotation()); }
// Multiplies axis by axis and leaves rotation out, so it is approximate under a rotated parent
// with uneven scale.
Vector3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}
void Transform::SetRotation(const Quaternion& q) {
    // The inverse goes on the left so that parent rotation times the new local rotation gives q.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}
void Transform::SetEulerAngles(const Vector3& d) { SetRotation(math::Euler(d)); }
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

Vector3 Transform::forward() const { return rotation() * Vector3{0, 0, 1}; }
Vector3 Transform::right() const { return rotation() * Vector3{1, 0, 0}; }
Vector3 Transform::up() const { return rotation() * Vector3{0, 1, 0}; }
Vector3 Transform::TransformPoint(const Vector3& p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1)); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(worldToLocalMatrix() * Vector4(p, 1));
}
Vector3 Transform::TransformDirection(const Vector3& d) const { return rotation() * d; }
void Transform::Translate(const Vector3& delta) { SetPosition(position() + delta); }
void Transform::Rotate(const Vector3& e) { SetLocalRotation(localRotation_ * math::Euler(e)); }

}  // namespace engine
