#pragma once
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Tween.h"

namespace Pellora::GamePlay {

/// Eases a tween by an authored curve; a curve without keys (not authored) keeps the default ease
/// instead of holding the value at its start.
inline engine::Tween& AuthoredEase(engine::Tween& tween, const engine::AnimationCurve& curve) {
    if (!curve.empty()) tween.SetEase(curve);
    return tween;
}

}  // namespace Pellora::GamePlay
