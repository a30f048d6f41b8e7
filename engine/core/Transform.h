#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fresh.h"
#include "engine/core/Math.h"

namespace engine {

class Transform;

// Lets a reader that keeps what it made of many transforms (the render module) look only at those
// that moved: a watched transform puts its number on `moved` when its pose goes stale, once until
// the watcher clears its `noted` flag. A stale transform takes further changes silently, so the
// watcher sees a number again once it has looked at the pose (or the transform was stale anyway).
struct PoseWatch {  // Known limit: one watcher per transform (the render module of its world).
    std::vector<int> moved;
    std::vector<char> noted;  ///< by number
    void Note(int number) {
        char& n = noted[static_cast<size_t>(number)];
        if (n) return;
        n = 1;
        moved.push_back(number);
    }
};

/// Position, rotation and scale in a parent-child hierarchy. World values are cached and
/// recomputed after a change to this transform or one of its parents.
class Transform : public Component {
    ENGINE_OBJECT(Transform, Component, "engine.Transform")
public:
    Transform() = default;
    ~Transform() override;
    void Describe(FieldVisitor& v) override;

    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    /// Room for `n` children, so that parenting that many does not grow the list.
    void ReserveChildren(size_t n) { children_.reserve(n); }
    Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
    /// Finds a descendant by a "/"-separated path of names.
    Transform* Find(std::string_view path) const;
    Transform* root();
    bool IsChildOf(const Transform* other) const;

    /// Moves this object under `parent` (null: a root of its scene), keeping its world pose when asked.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();

    const Vector3& localPosition() const { return localPosition_; }
    const Quaternion& localRotation() const { return localRotation_; }
    const Vector3& localScale() const { return localScale_; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);

    Vector3 position() const { return Vector3(localToWorldMatrix()[3]); }
    Quaternion rotation() const;
    Vector3 eulerAngles() const;
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetEulerAngles(const Vector3& degrees);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const;
    Vector3 right() const;
    Vector3 up() const;
    const Matrix4& localToWorldMatrix() const { return dirty_ ? RecomputeWorld() : world_; }
    Matrix4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;
    void Translate(const Vector3& delta);  ///< in world space
    void Rotate(const Vector3& eulerDegrees);  ///< in local space

    // Fields written as fields (content, a pool's reset of a copy, the inspector) come through here.
    void OnValidate() override {
        basisStale_ = true;
        MarkDirty();
    }

    /// A RectTransform: the UI asks this of every node it walks, so it is a flag, not a type test.
    bool isRect() const { return isRect_; }

    /// A new number whenever the world pose may have changed (this transform's own values, an
    /// ancestor's, or its parent). Numbers are never reused, not even by another transform, so a
    /// reader that keeps one can tell at a glance whether anything moved since.
    uint64_t poseStamp() const {
        // A stale matrix takes further changes silently; bring it up to date first.
        localToWorldMatrix();
        return poseStamp_;
    }

    /// Tells `watch` (null: nobody) under `number` whenever the pose goes stale; one watcher at
    /// a time. A stale transform is noted at once, as its next change would go unseen.
    void SetPoseWatch(PoseWatch* watch, int number);
    PoseWatch* poseWatch() const { return poseWatch_; }
    int poseWatchNumber() const { return poseWatchNumber_; }

protected:
    bool isRect_ = false;

private:
    friend class GameObject;
    friend class World;
    void MarkDirty();
    const Matrix4& RecomputeWorld() const;
    void DetachFromParent();
    static uint64_t NextPoseStamp() { return ++lastPoseStamp_; }

    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    Fresh<Transform*> parent_;
    Fresh<std::vector<Transform*>> children_;
    mutable Fresh<Matrix4, 1> world_;
    // The local rotation's columns times the local scale: a child carried by a moving parent
    // keeps them, and its matrix costs one product.
    mutable glm::mat3 basis_{1.0f};
    mutable Fresh<bool, true> dirty_;
    mutable Fresh<bool, true> basisStale_;
    Fresh<int, -1> poseWatchNumber_;  // beside the flags, where there was room
    static inline uint64_t lastPoseStamp_ = 0;
    Fresh<uint64_t, &NextPoseStamp> poseStamp_;
    Fresh<PoseWatch*> poseWatch_;
};

}  // namespace engine
