#pragma once
#include "engine/core/Component.h"

namespace Pellora::GamePlay {

/// One piece of the hair column; placed by the column, it keeps no state.
class Hair : public engine::Component {
    ENGINE_OBJECT(Hair, engine::Component, "Pellora.GamePlay.Hair")
public:
    /// Local position (0, height, 0).
    void SetHeight(float height);
    /// Local yaw in degrees.
    void SetRotation(float rotation);
};

}  // namespace Pellora::GamePlay
