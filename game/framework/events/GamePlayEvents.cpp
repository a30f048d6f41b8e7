/*
 * Holds the trace writers of events that point at game objects. They sit here because passing such
 * a pointer as an engine::Object needs the complete class, which the event header only declares. A
 * null pointer is traced as none.
 */
#include "game/framework/events/GamePlayEvents.h"

#include "game/framework/events/EventFields.h"
#include "game/framework/events/PassedHorizontalObstacleEvent.h"
#include "game/gameplay/hair/CollectibleHair.h"
#include "game/gameplay/obstacles/BaseObstacle.h"

namespace Pellora::GamePlay::Events {

void CollectedHairEvent::DescribeFields(EventFields& f) const { f.Object("collectedHair", collectedHair); }
void HitVerticalObstacleEvent::DescribeFields(EventFields& f) const { f.Object("Obstacle", Obstacle); }
void HitHorizontalObstacleEvent::DescribeFields(EventFields& f) const { f.Object("Obstacle", Obstacle); }

}  // namespace Pellora::GamePlay::Events

namespace Pellora::GamePlay {

void PassedHorizontalObstacleEvent::DescribeFields(EventFields& f) const { f.Object("Obstacle", Obstacle); }

}  // namespace Pellora::GamePlay
