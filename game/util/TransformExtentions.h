#pragma once
#include "game/util/TransformData.h"

namespace engine {
class Transform;
}

namespace Pellora::TransformExtentions {

// Snapshots of a transform. "World" pose is position() and rotation(); "local" is
// localPosition() and localRotation(); scale is the local scale unless the name says lossy (the
// world scale). Directions are always the world ones.
TransformData GetTransformData(const engine::Transform& t);
TransformData GetLocalTransformData(const engine::Transform& t);
TransformData GetTransformDataWithLossyScale(const engine::Transform& t);
TransformDataWithDirection GetTransformDataWithDirection(const engine::Transform& t);
TransformDataWithDirection GetLocalTransformDataWithDirection(const engine::Transform& t);
TransformDataWithDirection GetTransformDataWithDirectionAndLossyScale(const engine::Transform& t);
TransformDataWithDirections GetTransformDataWithDirections(const engine::Transform& t);
TransformDataWithDirections GetLocalTransformDataWithDirections(const engine::Transform& t);
TransformDataWithDirections GetTransformDataWithDirectionsAndLossyScale(const engine::Transform& t);

}  // namespace Pellora::TransformExtentions
