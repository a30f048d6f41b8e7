/*
 * Holds plain value copies of a pose, alone or with directions attached, so that it can be kept
 * after the transform has moved on. The two larger types contain a TransformData and add either
 * one ray or three vectors. Nothing here refers back to a transform, and there are no setters: a
 * new pose comes from building or assigning another object. The getters return references into the
 * object, which are valid as long as it lives.
 */
#pragma once
#include "engine/core/Math.h"

namespace Pellora {

/// A half-line: an origin and a normalised direction.
class Ray {
public:
    Ray() = default;
    // A direction of zero length is kept as it is, because normalising would divide by zero; {0,
    // 0, 5} becomes {0, 0, 1}.
    Ray(const engine::Vector3& origin, const engine::Vector3& direction)
        : origin_(origin), direction_(glm::length(direction) > 0 ? glm::normalize(direction) : direction) {}
    const engine::Vector3& origin() const { return origin_; }
    const engine::Vector3& direction() const { return direction_; }

private:
    engine::Vector3 origin_{0, 0, 0};
    engine::Vector3 direction_{0, 0, 1};
};

/// A snapshot of a transform's pose.
class TransformData {
public:
    TransformData() = default;
    TransformData(const engine::Vector3& position, const engine::Quaternion& rotation, const engine::Vector3& scale)
        : position_(position), rotation_(rotation), scale_(scale) {}
    const engine::Vector3& Position() const { return position_; }
    const engine::Quaternion& Rotation() const { return rotation_; }
    const engine::Vector3& Scale() const { return scale_; }

private:
    engine::Vector3 position_{0, 0, 0};
    engine::Quaternion rotation_{1, 0, 0, 0};
    engine::Vector3 scale_{1, 1, 1};
};

/// A pose and a ray (from the position along a forward vector, unless given).
class TransformDataWithDirection {
public:
    // The ray is taken as given and need not start at the position of the pose.
    TransformDataWithDirection(const Pellora::TransformData& transformData, const Pellora::Ray& ray)
        : transformData_(transformData), ray_(ray) {}
    // Going through the Ray constructor normalises the forward vector, so its length is lost.
    TransformDataWithDirection(const Pellora::TransformData& transformData, const engine::Vector3& forwardVector)
        : transformData_(transformData), ray_(transformData.Position(), forwardVector) {}
    TransformDataWithDirection(const engine::Vector3& position, const engine::Quaternion& rotation,
                               const engine::Vector3& localScale, const Pellora::Ray& ray)
        : transformData_(position, rotation, localScale), ray_(ray) {}
    TransformDataWithDirection(const engine::Vector3& position, const engine::Quaternion& rotation,
                               const engine::Vector3& localScale, const engine::Vector3& forwardVector)
        : transformData_(position, rotation, localScale), ray_(position, forwardVector) {}
    // The getters share their names with the types, so inside this class the types are written
    // with Pellora:: in front.
    const Pellora::TransformData& TransformData() const { return transformData_; }
    const Pellora::Ray& Ray() const { return ray_; }

private:
    Pellora::TransformData transformData_;
    Pellora::Ray ray_;
};

/// A pose and its three direction vectors.
class TransformDataWithDirections {
public:
    // The three vectors are stored as passed, neither normalised nor checked against the rotation.
    TransformDataWithDirections(const Pellora::TransformData& transformData, const engine::Vector3& up,
                                const engine::Vector3& right, const engine::Vector3& forward)
        : transformData_(transformData), up_(up), right_(right), forward_(forward) {}
    TransformDataWithDirections(const engine::Vector3& position, const engine::Quaternion& rotation,
                                const engine::Vector3& localScale, const engine::Vector3& up,
                                const engine::Vector3& right, const engine::Vector3& forward)
        : transformData_(position, rotation, localScale), up_(up), right_(right), forward_(forward) {}
    const Pellora::TransformData& TransformData() const { return transformData_; }
    const engine::Vector3& Up() const { return up_; }
    const engine::Vector3& Right() const { return right_; }
    const engine::Vector3& Forward() const { return forward_; }

private:
    Pellora::TransformData transformData_;
    engine::Vector3 up_, right_, forward_;
};

}  // namespace Pellora
