/*
 * Moves an object to follow a target, choosing its height in Follow before writing the position.
 */
#include "game/gameplay/presentation/TargetFollower.h"

#include "engine/core/Fields.h"

ENGINE_REGISTER(Pellora::GamePlay::TargetFollower)

namespace Pellora::GamePlay {

void TargetFollower::Describe(engine::FieldVisitor& v) {
    Super::Describe(v);
    v("target", target);
    v("column", column);
    v("followY", followY);
    v("offset", offset);
}

void TargetFollower::Follow() {
    if (!target) return;
    engine::Vector3 p = target->position();
    float y = 0;
    // A column with no children falls through to followY, so emptying it changes the height source
    // at once.
    if (column && column->childCount() > 0)
        y = column->GetChild(column->childCount() - 1)->position().y;
    else if (followY)
        y = p.y;
    pose.SetPosition(*transform(), engine::Vector3{p.x, y, p.z} + offset);
}

}  // namespace Pellora::GamePlay
