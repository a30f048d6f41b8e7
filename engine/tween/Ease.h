/*
 * Declares the easing choices as a one-byte enum, the function that evaluates them, and a table
 * that ties each enumerator to its text name. A new ease needs an enumerator, a case in Evaluate
 * and an entry in the table.
 */
#pragma once
#include "engine/core/Fields.h"

namespace engine {

/// The common easing equations; a tween can also ease by an authored AnimationCurve.
enum class Ease : unsigned char {
    // Value 0, so a zero-initialised Ease is linear.
    Linear,
    // In starts slowly, Out ends slowly, and InOut joins the two at half height: InOutQuad at 0.25
    // is InQuad(0.5) / 2 = 0.125.
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    // Bounce turns back at the end value (at the start value for InBounce) and stays within 0..1.
    InBounce, OutBounce, InOutBounce,
};

/// Progress for normalised time t (0..1). Every ease gives exactly 0 at 0 and 1 at 1; back and
/// elastic leave 0..1 in between.
float Evaluate(Ease ease, float t);

}  // namespace engine

// Used at global scope, hence the qualified names.
ENGINE_ENUM(engine::Ease,
            {engine::Ease::Linear, "Linear"},
            {engine::Ease::InSine, "InSine"}, {engine::Ease::OutSine, "OutSine"}, {engine::Ease::InOutSine, "InOutSine"},
            {engine::Ease::InQuad, "InQuad"}, {engine::Ease::OutQuad, "OutQuad"}, {engine::Ease::InOutQuad, "InOutQuad"},
            {engine::Ease::InCubic, "InCubic"}, {engine::Ease::OutCubic, "OutCubic"}, {engine::Ease::InOutCubic, "InOutCubic"},
            {engine::Ease::InQuart, "InQuart"}, {engine::Ease::OutQuart, "OutQuart"}, {engine::Ease::InOutQuart, "InOutQuart"},
            {engine::Ease::InQuint, "InQuint"}, {engine::Ease::OutQuint, "OutQuint"}, {engine::Ease::InOutQuint, "InOutQuint"},
            {engine::Ease::InExpo, "InExpo"}, {engine::Ease::OutExpo, "OutExpo"}, {engine::Ease::InOutExpo, "InOutExpo"},
            {engine::Ease::InCirc, "InCirc"}, {engine::Ease::OutCirc, "OutCirc"}, {engine::Ease::InOutCirc, "InOutCirc"},
            {engine::Ease::InBack, "InBack"}, {engine::Ease::OutBack, "OutBack"}, {engine::Ease::InOutBack, "InOutBack"},
            {engine::Ease::InElastic, "InElastic"}, {engine::Ease::OutElastic, "OutElastic"},
            {engine::Ease::InOutElastic, "InOutElastic"},
            {engine::Ease::InBounce, "InBounce"}, {engine::Ease::OutBounce, "OutBounce"},
            {engine::Ease::InOutBounce, "InOutBounce"})
