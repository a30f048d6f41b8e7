#pragma once
#include "game/gameplay/obstacles/BaseObstacle.h"

namespace Pellora::GamePlay {

/// A standing blade: one hit cuts `stackCount` pieces off the bottom of the column, whatever the
/// height at which it is touched.
class Razor : public BaseObstacle {
    ENGINE_OBJECT(Razor, BaseObstacle, "Pellora.GamePlay.Razor")
public:
    void Describe(engine::FieldVisitor& v) override;
    int StackCount() const { return stackCount; }
    void OnPlayerEnter() override;

    int stackCount = 0;
};

}  // namespace Pellora::GamePlay
