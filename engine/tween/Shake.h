#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

/// Offset of a position shake at progress p (0..1): `vibrato` points on alternate sides of a random
/// direction, each turned off it by up to `randomness` degrees, scaled per axis by `strength` and
/// shrinking towards the end when `fadeOut`; 0 at both ends. The same seed gives the same shake.
Vector3 ShakeOffset(float p, const Vector3& strength, int vibrato, float randomness, bool fadeOut, uint32_t seed);

/// Offset of a punch at progress p (0..1): out to `punch`, then `vibrato` - 1 decaying swings
/// back and forth (reaching `elasticity` × the swing beyond the start), back to 0 at the end.
Vector3 PunchOffset(float p, const Vector3& punch, int vibrato, float elasticity);

}  // namespace engine
