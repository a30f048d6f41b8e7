/*
 * Reads a transform's pose and directions once and returns them as values that do not follow later
 * changes. Three functions choose the pose (world, local, or world with lossy scale); the other
 * six call one of them and add the forward vector or all three directions, so a change to a pose
 * reaches its variants.
 */
#include "game/util/TransformExtentions.h"

#include "engine/core/Transform.h"

namespace Pellora::TransformExtentions {

TransformData GetTransformData(const engine::Transform& t) { return {t.position(), t.rotation(), t.localScale()}; }

TransformData GetLocalTransformData(const engine::Transform& t) {
    return {t.localPosition(), t.localRotation(), t.localScale()};
}

TransformData GetTransformDataWithLossyScale(const engine::Transform& t) {
    return {t.position(), t.rotation(), t.lossyScale()};
}

TransformDataWithDirection GetTransformDataWithDirection(const engine::Transform& t) {
    return {GetTransformData(t), t.forward()};
}

// The ray starts at the local position, since it takes its origin from the pose passed in.
TransformDataWithDirection GetLocalTransformDataWithDirection(const engine::Transform& t) {
    return {GetLocalTransformData(t), t.forward()};
}

TransformDataWithDirection GetTransformDataWithDirectionAndLossyScale(const engine::Transform& t) {
    return {GetTransformDataWithLossyScale(t), t.forward()};
}

TransformDataWithDirections GetTransformDataWithDirections(const engine::Transform& t) {
    return {GetTransformData(t), t.up(), t.right(), t.forward()};
}

TransformDataWithDirections GetLocalTransformDataWithDirections(const engine::Transform& t) {
    return {GetLocalTransformData(t), t.up(), t.right(), t.forward()};
}

TransformDataWithDirections GetTransformDataWithDirectionsAndLossyScale(const engine::Transform& t) {
    return {GetTransformDataWithLossyScale(t), t.up(), t.right(), t.forward()};
}

}  // namespace Pellora::TransformExtentions
